// KESH routines: loading, showing, hiding and unloading windows, the window list, the event loop,
// commands between processes and the application icon. (SetTrace is in system.h.)
//
// Windows are named by resource name; a window's handle is a small integer of the library's own
// table. A window callback is a number registered with kesh::register_callback (events.h).
#pragma once

#define KESH_WINDOW_ROUTINES(X)                                                                   \
  /* Loads the window `name` of the resource file `file` (the application's file when empty),   \
     binds `callback`, writes the handle to *extra and sends the load event before returning.   \
     `args` is 0 or a block of "key=value" entries, each ended by NUL, with one more NUL at the  \
     end; they become the window's named values. A failure leaves a message in `msg`. */         \
  X(int32_t, Load,                                                                               \
    (int32_t instance, const char* name, const char* file, int32_t callback, int32_t* extra,     \
     const char* args, char* msg, int32_t msg_size),                                             \
    (instance, name, file, callback, extra, args, msg, msg_size))                                \
  /* Shows a window, loading it first when it is not loaded. Mode 1 shows it modally and returns \
     once it has been hidden or unloaded, with the id of the command control that did so in      \
     *result (IDCANCEL 2 when no command did); any other mode shows it modeless. */              \
  X(int32_t, Show,                                                                               \
    (int32_t instance, const char* name, const char* file, int32_t callback, int32_t* extra,     \
     int32_t mode, int32_t* result),                                                             \
    (instance, name, file, callback, extra, mode, result))                                       \
  X(int32_t, Hide, (const char* name), (name))                                                   \
  X(int32_t, IsModal, (const char* name, uint8_t* modal), (name, modal))                         \
  /* Sends the close event to the window's own callback; a nonzero answer keeps the window      \
     loaded and visible, otherwise the window is destroyed. */                                   \
  X(int32_t, Unload, (const char* name), (name))                                                 \
  /* The callback number of a window (id 0); 0 for a control or a window not loaded. */          \
  X(int32_t, GetFuncptr, (const char* name, int32_t id), (name, id))                              \
  /* Window state: 0 normal, 1 minimised, 2 maximised. */                                        \
  X(int32_t, GetWindowState, (const char* name, int32_t id, int32_t* state), (name, id, state))  \
  X(int32_t, SetWindowState, (const char* name, int32_t id, int32_t state), (name, id, state))   \
  /* The height or width in pixels of the window or control with the handle; handle 0 is the    \
     page of the current print job. The two integers are not used. */                            \
  X(int32_t, WindowHeight, (int32_t handle, int32_t a, int32_t b, int32_t* size),                \
    (handle, a, b, size))                                                                        \
  X(int32_t, WindowWidth, (int32_t handle, int32_t a, int32_t b, int32_t* size),                 \
    (handle, a, b, size))                                                                        \
  /* Lines "name,classname,handle" and a line feed, one per loaded window in load order. */      \
  X(int32_t, WindowList,                                                                         \
    (int32_t instance, int32_t flags, char* buf, int32_t size, int32_t* count),                  \
    (instance, flags, buf, size, count))                                                         \
  /* Hands `text` (data, at most 1,024 bytes) to the window `handle`, of this process or of     \
     another one of the same user, as a command event of control `id`; the event's value names  \
     the text for command_text (platform.h). */                                                  \
  X(int32_t, Command, (int32_t handle, int32_t id, const char* text), (handle, id, text))        \
  /* The handle of a top-level window of this or another process of the same user with that     \
     class name and title (mode 0 exact, 1 ignoring case); 0 when there is none. */              \
  X(int32_t, FindWindowHandle,                                                                   \
    (const char* class_name, const char* title, int32_t mode, int32_t reserved),                 \
    (class_name, title, mode, reserved))                                                         \
  /* Runs the event loop until the window `main_handle` is unloaded; `callback` also receives   \
     the activation event of every window. */                                                    \
  X(int32_t, MainLoop,                                                                           \
    (int32_t instance, int32_t main_handle, int32_t debug_handle, int32_t callback),             \
    (instance, main_handle, debug_handle, callback))                                             \
  /* Delivers pending events without waiting for input. */                                       \
  X(int32_t, DoEvents, (), ())                                                                   \
  X(int32_t, AppIcon, (int32_t instance, const char* file), (instance, file))
