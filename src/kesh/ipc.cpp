// Windows of other processes: FindWindowHandle and Command reach the windows of another process
// of the same user through a Unix socket per process in the user's runtime folder
// ("kesh-<pid>.sock", gone when the process ends; a socket a killed process left, one that
// refuses connections, is removed by the next look-up). A request is its fields, each ended by NUL; the reply is a decimal number.
// What a command carries is data: copied, at most 1,024 bytes, and named for the receiver by a
// small number (command_text), never by an address. A longer text is refused whole (705), never
// cut: cut, a file's name would name another file.
#include <string>
#include <vector>

#include "kesh/backend.h"
#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/util.h"
#include "os/local_socket.h"

namespace kesh {

namespace {

constexpr std::size_t COMMAND_TEXT_MAX = 1024;
constexpr int PEER_TIMEOUT_MS = 1000;

std::vector<std::string> fields(std::string_view request) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < request.size()) {
    std::size_t end = request.find('\0', start);
    if (end == std::string_view::npos) end = request.size();
    out.emplace_back(request.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string request(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    out += p;
    out += '\0';
  }
  return out;
}

constexpr std::string_view SOCKET_PREFIX = "kesh-";
constexpr std::string_view SOCKET_SUFFIX = ".sock";

// The sockets of the other processes of this user.
std::vector<std::string> peer_sockets() {
  return os::process_sockets(SOCKET_PREFIX, SOCKET_SUFFIX, model().socket_path());
}

bool matches(std::string_view a, std::string_view b, int32_t mode) {
  return mode == 0 ? a == b : equal_fold(a, b);
}

// A top-level window of this process with the class name and title.
int32_t find_own(std::string_view class_name, std::string_view title, int32_t mode) {
  for (const auto& w : model().windows())
    if (matches(window_class_name(w->self.type), class_name, mode) &&
        matches(w->self.caption, title, mode))
      return w->self.handle;
  return 0;
}

int32_t number(const std::optional<std::string>& reply) {
  return reply ? parse_int(*reply).value_or(0) : 0;
}

// Hands a command's text to a window of this process: posted, or, from another process, kept
// for the main loop (Model::answer_request).
int32_t command_here(int32_t handle, int32_t id, std::string text, bool from_other = false) {
  Model& m = model();
  if (m.window(handle) == nullptr) return err::WINDOW_NOT_LOADED;
  if (text.size() > COMMAND_TEXT_MAX) return err::BUFFER_TOO_SMALL;
  int32_t value = m.keep_command_text(std::move(text));
  const Posted command{handle, 0x111, id & 0xFFFF, value};
  if (from_other)
    m.hand_over(command);
  else
    m.post(command);
  return 0;
}

}  // namespace

struct Model::Ipc {
  os::LocalServer server;
};

// Here, where the socket's type is complete.
Model::Model() : job_font(default_font()) {}
Model::~Model() = default;

bool Model::listen() {
  if (listening()) return true;
  auto ipc = std::make_unique<Ipc>();
  if (!ipc->server.listen_in_runtime_folder(SOCKET_PREFIX, SOCKET_SUFFIX)) return false;
  ipc_ = std::move(ipc);
  backend().requests_arrive_at(listen_fd());
  return true;
}

void Model::stop_listening() {
  if (ipc_ != nullptr) backend().requests_arrive_at(-1);
  ipc_.reset();
}

bool Model::listening() const { return ipc_ != nullptr && ipc_->server.listening(); }

int Model::listen_fd() const { return listening() ? ipc_->server.fd() : -1; }

std::string Model::socket_path() const { return listening() ? ipc_->server.path() : std::string(); }

bool Model::serve_one(int timeout_ms) {
  if (!listening()) return false;
  return ipc_->server.serve_one(timeout_ms,
                                [this](std::string_view r) { return answer_request(r); });
}

std::string Model::answer_request(std::string_view text) {
  std::vector<std::string> f = fields(text);
  if (f.empty()) return "0";
  auto integer = [&](std::size_t i) { return i < f.size() ? parse_int(f[i]).value_or(0) : 0; };
  if (f[0] == "FIND" && f.size() >= 4)
    return std::to_string(find_own(f[1], f[2], integer(3)));
  if (f[0] == "COMMAND" && f.size() >= 4)
    return std::to_string(command_here(integer(1), integer(2), f[3], true));
  if (f[0] == "FOREGROUND" && f.size() >= 2) {
    int32_t h = integer(1);
    if (window(h) == nullptr) return "0";
    hand_over(Posted{h, FOREGROUND_MESSAGE, 0, 0});
    return "1";
  }
  if (f[0] == "POST" && f.size() >= 5) {
    int32_t h = integer(1);
    if (window_of(h) == nullptr) return "0";
    post(Posted{h, integer(2), integer(3), integer(4)});
    return "1";
  }
  return "0";
}

int32_t Api::FindWindowHandle(const char* class_name, const char* title, int32_t mode, int32_t) {
  if (int32_t own = find_own(arg(class_name), arg(title), mode); own != 0) return own;
  const std::string req =
      request({"FIND", arg(class_name), arg(title), std::to_string(mode)});
  for (const std::string& socket : peer_sockets()) {
    int32_t handle = number(os::local_request(socket, req, PEER_TIMEOUT_MS));
    if (handle != 0) return model().remote_handle(socket, handle);
  }
  return 0;
}

int32_t Api::Command(int32_t handle, int32_t id, const char* text) {
  Model& m = model();
  std::string t(arg(text));
  if (auto* r = m.remote(handle)) {
    if (t.size() > COMMAND_TEXT_MAX) return err::BUFFER_TOO_SMALL;
    auto reply = os::local_request(
        r->first, request({"COMMAND", std::to_string(r->second), std::to_string(id), t}),
        PEER_TIMEOUT_MS);
    return reply ? parse_int(*reply).value_or(err::WINDOW_NOT_LOADED) : err::WINDOW_NOT_LOADED;
  }
  return command_here(handle, id, std::move(t));
}

// A window of another process: its request's reply as a logical.
int32_t remote_request(const std::pair<std::string, int32_t>& r, std::string_view what,
                       std::initializer_list<int32_t> more) {
  std::string req = request({what, std::to_string(r.second)});
  for (int32_t v : more) {
    req += std::to_string(v);
    req += '\0';
  }
  return number(os::local_request(r.first, req, PEER_TIMEOUT_MS)) != 0 ? 1 : 0;
}

}  // namespace kesh
