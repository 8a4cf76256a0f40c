// The file dialog: File - Open, Save As and every other choice of a file, several files or a
// folder. The environment's own, because a name is bytes: the toolkit's dialog lists only the
// names it can decode as UTF-8 (a name from a single-byte system is missing from it) and gives a
// name back as its text, in which such a byte has become another character (a different file).
// Here the folder, the names listed, the name proposed and the name typed are the model's bytes
// all the way (qstr and bytes_of show and read them, one character a byte where a byte starts no
// UTF-8 character), and the folder is listed through the file layer.
//
// The dialog: the folder looked in (and a button up to the one above it), its folders and the
// files the chosen type shows ("Resource files (*.rc)", patterns of "*" and "?" without regard
// to a-z case; names beginning with "." are not listed), the name field and the types. A row
// chosen in the list puts its name in the field; Enter or OK then go into that folder or take the
// file (the folder, when a folder is asked for), and a double click goes into a folder or takes a
// file. In Open, a name typed that names no file and holds "*" or "?" shows the files it matches;
// in Save As it is the name ("*", "?", "[" and "]" are characters of a name here). Open takes only
// a file that exists, Save As asks before it replaces one.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "kesh/qt/qt.h"
#include "kesh/stand_in.h"
#include "kesh/util.h"
#include "os/files.h"
#include "os/patterns.h"
#include "os/text.h"

namespace kesh::qt {

namespace {

constexpr int32_t MULTIPLE_FILES = 0x10;
constexpr int NAME_ROLE = Qt::UserRole;  // a row's name, its bytes
constexpr int FOLDER_ROLE = Qt::UserRole + 1;

// A type of the list: its caption and its patterns.
struct FileType {
  QString caption;
  std::vector<std::string> patterns;
};

std::vector<std::string> patterns_of(std::string_view list) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find_first_of("; ", at);
    if (end == std::string_view::npos) end = list.size();
    if (end > at) out.emplace_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// "Resource files (*.rc)|*.rc|All files|*.*|" as the types, each caption with its patterns.
std::vector<FileType> file_types(std::string_view filter) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  for (std::size_t bar = filter.find('|'); bar != std::string_view::npos; bar = filter.find('|', at)) {
    parts.push_back(filter.substr(at, bar - at));
    at = bar + 1;
  }
  parts.push_back(filter.substr(at));
  std::vector<FileType> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) continue;
    FileType t{qstr(parts[i]), patterns_of(parts[i + 1])};
    if (t.patterns.empty()) t.patterns.push_back("*");
    out.push_back(std::move(t));
  }
  return out;
}

// The folder above one ("/" above itself).
std::string folder_above(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A complete path made plain, as it is shown and given back: "." steps and empty ones go, and a
// ".." step takes the step before it away (the folder above, as Up goes), none above "/".
std::string plain(std::string_view path) {
  std::string out;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view step = path.substr(start, end - start);
    start = end + 1;
    if (step.empty() || step == ".") continue;
    if (step == "..")
      out.erase(std::min(out.size(), out.find_last_of('/')));
    else
      out.append("/").append(step);
  }
  return out.empty() ? "/" : out;
}

class FileDialog : public QDialog {
 public:
  FileDialog(QWidget* parent, const FileRequest& r) : QDialog(parent), request_(r) {
    setWindowTitle(readable(r.title));
    auto* grid = new QGridLayout(this);
    auto* look_in = new QLabel(QStringLiteral("Look &in:"), this);
    folder_ = new QLineEdit(this);
    folder_->setReadOnly(true);
    carry_bytes(folder_);
    look_in->setBuddy(folder_);
    auto* up = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogToParent), QStringLiteral("&Up"), this);
    up->setAutoDefault(false);
    list_ = new QListWidget(this);
    list_->setSelectionMode(r.kind == FileRequest::Kind::Open && (r.flags & MULTIPLE_FILES) != 0
                                ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    auto* name_label =
        new QLabel(r.kind == FileRequest::Kind::Folder ? QStringLiteral("Folder &name:") : QStringLiteral("File &name:"), this);
    name_ = new QLineEdit(this);
    carry_bytes(name_);
    name_label->setBuddy(name_);
    auto* type_label = new QLabel(QStringLiteral("Files of &type:"), this);
    types_ = new QComboBox(this);
    type_label->setBuddy(types_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(r.kind == FileRequest::Kind::Open ? QStringLiteral("&Open")
                 : r.kind == FileRequest::Kind::Save ? QStringLiteral("&Save")
                                                     : QStringLiteral("OK"));
    ok_->setDefault(true);
    grid->addWidget(look_in, 0, 0);
    grid->addWidget(folder_, 0, 1);
    grid->addWidget(up, 0, 2);
    grid->addWidget(list_, 1, 0, 1, 3);
    grid->addWidget(name_label, 2, 0);
    grid->addWidget(name_, 2, 1, 1, 2);
    grid->addWidget(type_label, 3, 0);
    grid->addWidget(types_, 3, 1, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
    resize(520, 380);
    setTabOrder(name_, types_);

    start();
    connect(up, &QPushButton::clicked, this, [this] { go_to(folder_above(folder_path_)); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { take(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* row) {
      if (row->data(FOLDER_ROLE).toBool())
        enter(joined(folder_path_, name_of(row)));
      else
        take();
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { follow_rows(); });
    connect(types_, &QComboBox::currentIndexChanged, this, [this](int at) {
      if (at < 0 || at >= static_cast<int>(types_list_.size())) return;
      patterns_ = types_list_[static_cast<std::size_t>(at)].patterns;
      list();
    });
    name_->setFocus();
  }

  // The names chosen as the model's bytes: one, or for several files each on a line of its own.
  const std::string& chosen() const { return chosen_; }

 private:
  // The folder and the name or pattern the request starts with, and the types.
  void start() {
    std::string folder, name;
    const std::string& pattern = request_.pattern;
    if (request_.kind == FileRequest::Kind::Folder) {
      folder = os::native_path(pattern);
    } else {
      const std::size_t sep = pattern.find_last_of("/\\");
      if (sep != std::string::npos) {
        folder = os::native_path(std::string_view(pattern).substr(0, sep + 1));
        name = pattern.substr(sep + 1);
      } else {
        name = os::has_drive(pattern) ? pattern.substr(2) : pattern;
      }
    }
    const std::string here = os::current_folder();
    if (folder.empty()) folder = here;
    else if (folder.front() != '/') folder = plain(joined(here, folder));
    else folder = plain(folder);
    if (!os::file_info(folder).is_folder) folder = here;
    types_list_ = file_types(request_.filter);
    // A pattern that names no file of the folder is the type shown when no types are given.
    std::string shown_name = name;
    if (os::has_wildcards(name) && !os::file_info(joined(folder, name)).exists) {
      if (types_list_.empty()) types_list_.push_back({qstr(name), {name}});
      shown_name.clear();
    }
    if (types_list_.empty()) types_list_.push_back({QStringLiteral("All files (*)"), {"*"}});
    for (const FileType& t : types_list_) types_->addItem(t.caption);
    patterns_ = types_list_.front().patterns;
    if (request_.kind == FileRequest::Kind::Folder) types_->setEnabled(false);
    go_to(folder);
    name_->setText(qstr(shown_name));
  }

  // Goes to a folder and lists it. A folder that cannot be listed is gone to all the same (Up
  // leads out of it), its list holding one row that says why: nothing is taken as empty.
  void go_to(const std::string& folder) {
    folder_path_ = folder;
    folder_->setText(qstr(folder_path_));
    refused_.clear();
    if (const int err = os::list_folder(folder, entries_); err != 0) {
      entries_.clear();
      refused_ = "This folder cannot be listed: " + os::read_failure_reason(err) + ".";
    }
    list();
  }

  // The folder's rows: its folders, then the files the type shows, each by name a-z.
  void list() {
    std::vector<const os::FolderEntry*> rows;
    for (const os::FolderEntry& e : entries_) {
      if (e.name.empty() || e.name.front() == '.') continue;
      if (!e.info.is_folder && (request_.kind == FileRequest::Kind::Folder ||
                                std::none_of(patterns_.begin(), patterns_.end(),
                                             [&](const std::string& p) { return os::wildcard_match(p, e.name); })))
        continue;
      rows.push_back(&e);
    }
    std::sort(rows.begin(), rows.end(), [](const os::FolderEntry* a, const os::FolderEntry* b) {
      if (a->info.is_folder != b->info.is_folder) return a->info.is_folder;
      const std::string fa = os::fold(a->name), fb = os::fold(b->name);
      return fa != fb ? fa < fb : a->name < b->name;
    });
    const QIcon folder_icon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file_icon = style()->standardIcon(QStyle::SP_FileIcon);
    const QSignalBlocker quiet(list_);
    list_->clear();
    if (!refused_.empty()) {
      auto* why = new QListWidgetItem(qstr(refused_), list_);
      why->setFlags(Qt::NoItemFlags);
      return;
    }
    for (const os::FolderEntry* e : rows) {
      auto* item = new QListWidgetItem(e->info.is_folder ? folder_icon : file_icon, qstr(e->name), list_);
      item->setData(NAME_ROLE, QByteArray(e->name.data(), static_cast<qsizetype>(e->name.size())));
      item->setData(FOLDER_ROLE, e->info.is_folder);
    }
  }

  static std::string name_of(const QListWidgetItem* item) {
    const QByteArray name = item->data(NAME_ROLE).toByteArray();
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
  }

  // A row chosen puts its name in the field.
  void follow_rows() {
    const QList<QListWidgetItem*> rows = list_->selectedItems();
    if (rows.size() == 1) name_->setText(qstr(name_of(rows.front())));
  }

  // OK, Enter or a double click: into the folder named, or the file or files taken. Enter in the
  // list takes the row the keyboard is on, which the list outlines without selecting it when the
  // keyboard has just come into it.
  void take() {
    if (QListWidgetItem* row = list_->currentItem();
        list_->hasFocus() && row != nullptr && !row->isSelected() && (row->flags() & Qt::ItemIsSelectable) != 0)
      list_->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    std::vector<std::string> files;
    for (const QListWidgetItem* row : list_->selectedItems())
      if (!row->data(FOLDER_ROLE).toBool()) files.push_back(joined(folder_path_, name_of(row)));
    if (files.size() > 1) {
      chosen_.clear();
      for (const std::string& f : files) chosen_ += f + "\n";
      accept();
      return;
    }
    const std::string typed = bytes_of(name_->text());
    if (typed.empty()) {
      if (request_.kind != FileRequest::Kind::Folder) return;
      done_with(folder_path_);
      return;
    }
    // The name made whole and plain: what is shown, gone into or given back is the file meant.
    const std::string path = plain(typed.front() == '/' ? typed : joined(folder_path_, typed));
    const os::FileInfo info = os::file_info(path);
    if (info.is_folder) {
      if (request_.kind == FileRequest::Kind::Folder) {
        done_with(path);
        return;
      }
      enter(path);
      return;
    }
    if (request_.kind == FileRequest::Kind::Folder) {
      refuse(typed, "Folder not found.\nCheck the folder name and try again.");
      return;
    }
    // A file in a folder that is not there can be neither opened nor saved.
    if (const std::string folder = folder_above(path); !info.exists && !os::file_info(folder).is_folder) {
      refuse(typed, "The folder " + folder + " does not exist.\nCheck the folder name and try again.");
      return;
    }
    if (request_.kind == FileRequest::Kind::Open && !info.exists && os::has_wildcards(typed)) {
      // A pattern: the files it matches, in the folder it names.
      const std::size_t slash = path.find_last_of('/');
      const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
      patterns_ = {path.substr(slash + 1)};
      if (folder != folder_path_) go_to(folder); else list();
      return;
    }
    if (request_.kind == FileRequest::Kind::Open && !info.exists) {
      refuse(typed, "File not found.\nCheck the file name and try again.");
      return;
    }
    if (request_.kind == FileRequest::Kind::Save && info.exists &&
        !ask(typed + " already exists.\nDo you want to replace it?", true))
      return;
    done_with(path + (request_.kind == FileRequest::Kind::Open && (request_.flags & MULTIPLE_FILES) != 0 ? "\n" : ""));
  }

  void enter(const std::string& folder) {
    go_to(folder);
    name_->clear();
  }

  void refuse(const std::string& typed, const std::string& why) { ask(typed + "\n" + why, false); }

  // A box of the dialog's own: a refusal (OK) or a question (Yes or No); true for OK or Yes. The
  // person's answer is written where the stand-in writes the boxes the person answers.
  bool ask(const std::string& text, bool question) {
    const QMessageBox::StandardButton answer =
        question ? QMessageBox::question(this, windowTitle(), qstr(text), QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No)
                 : QMessageBox::warning(this, windowTitle(), qstr(text));
    if (StandIn* s = stand_in()) {
      BoxRequest box;
      box.title = bytes_of(windowTitle());
      box.text = text;
      box.buttons = question ? std::vector<std::string>{"&Yes", "&No"} : std::vector<std::string>{"OK"};
      BoxReply reply;
      reply.button = answer == QMessageBox::Yes || answer == QMessageBox::Ok ? 1 : answer == QMessageBox::No ? 2 : 0;
      s->person_answered(box, reply);
    }
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
  }

  void done_with(const std::string& chosen) {
    chosen_ = chosen;
    accept();
  }

  const FileRequest& request_;
  QLineEdit* folder_;
  QListWidget* list_;
  QLineEdit* name_;
  QComboBox* types_;
  QPushButton* ok_;
  std::string folder_path_;
  std::vector<os::FolderEntry> entries_;
  std::string refused_;  // why the folder could not be listed, empty when it was
  std::vector<FileType> types_list_;
  std::vector<std::string> patterns_;
  std::string chosen_;
};

}  // namespace

std::optional<std::string> ask_file(QWidget* parent, const FileRequest& r, const std::optional<std::string>* given) {
  FileDialog dialog(parent, r);
  if (given != nullptr) {
    // The script's answer: the dialog is shown, and closed again as soon as it shows.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    dialog.exec();
    return *given;
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

}  // namespace kesh::qt
