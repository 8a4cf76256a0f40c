// Window-system calls that the run-time makes besides the KESH routines. They are answered by
// the same window model: handles are the library's small integers, a menu handle names the menu
// of one window. Integer results stand for the logical or the handle the call returns.
#pragma once

#define KESH_PLATFORM_ROUTINES(X)                                                                \
  X(int32_t, is_window, (int32_t handle), (handle))                                              \
  /* WM_CLOSE (0x10) closes the window as its frame would, WM_QUIT (0x12) ends its modal show,   \
     WM_COMMAND (0x111) sends the command event of control `wparam` (low 16 bits); they are      \
     delivered by the event loop. 1 when the handle names a window. */                           \
  X(int32_t, post_message, (int32_t handle, int32_t message, int32_t wparam, int32_t lparam),    \
    (handle, message, wparam, lparam))                                                           \
  /* The same messages delivered at once; the window callback's answer to a command, else 0.  \
     */                                                                                          \
  X(int32_t, send_message, (int32_t handle, int32_t message, int32_t wparam, int32_t lparam),    \
    (handle, message, wparam, lparam))                                                           \
  X(int32_t, get_dlg_ctrl_id, (int32_t handle), (handle))                                        \
  X(int32_t, get_dlg_item, (int32_t window, int32_t id), (window, id))                           \
  X(int32_t, get_menu, (int32_t window), (window))                                               \
  X(int32_t, is_menu, (int32_t menu), (menu))                                                    \
  /* By command (flags 0): 8 when checked, plus 3 when disabled; -1 when the menu has no item    \
     with the id. */                                                                             \
  X(int32_t, get_menu_state, (int32_t menu, int32_t id, int32_t flags), (menu, id, flags))       \
  /* 0 first sibling, 1 last sibling, 2 next sibling, 3 previous sibling, 5 first child. */      \
  X(int32_t, get_window, (int32_t handle, int32_t relation), (handle, relation))                 \
  X(int32_t, is_child, (int32_t parent, int32_t handle), (parent, handle))                       \
  /* 1 when the window was disabled before. */                                                   \
  X(int32_t, enable_window, (int32_t handle, int32_t enable), (handle, enable))                  \
  X(int32_t, is_window_enabled, (int32_t handle), (handle))                                      \
  X(int32_t, set_foreground_window, (int32_t handle), (handle))                                  \
  /* `after` -1 keeps the window above the others, -2 ends that; flags 1 keep the size, 2 the    \
     position, 4 the order. */                                                                   \
  X(int32_t, set_window_pos,                                                                     \
    (int32_t handle, int32_t after, int32_t x, int32_t y, int32_t width, int32_t height,         \
     int32_t flags),                                                                             \
    (handle, after, x, y, width, height, flags))                                                 \
  X(int32_t, get_active_window, (), ())                                                          \
  X(int32_t, get_focus, (), ())                                                                  \
  /* The handle that had the focus before; handle 0 leaves no window with the focus. */          \
  X(int32_t, set_focus, (int32_t handle), (handle))                                              \
  X(int32_t, get_class_name, (int32_t handle, char* buf, int32_t size), (handle, buf, size))     \
  /* The handles of this process's top-level windows, in load order; the result is their count. \
     */                                                                                          \
  X(int32_t, enum_windows, (int32_t* handles, int32_t max), (handles, max))                      \
  /* Destroys a window at once, without its close event. */                                      \
  X(int32_t, destroy_window, (int32_t handle), (handle))                                         \
  /* A timer sends the timer event (id = timer id) to the window's callback every `period_ms`.   \
     The result is the timer id, 0 on failure. */                                                \
  X(int32_t, set_timer, (int32_t handle, int32_t id, int32_t period_ms), (handle, id, period_ms)) \
  X(int32_t, kill_timer, (int32_t handle, int32_t id), (handle, id))                             \
  X(int32_t, get_system_metrics, (int32_t index), (index))                                       \
  X(int32_t, get_sys_color, (int32_t index), (index))                                            \
  /* Cursors: the identifier of a standard cursor stands for its handle. */                      \
  X(int32_t, load_cursor, (int32_t id), (id))                                                    \
  X(int32_t, set_cursor, (int32_t cursor), (cursor))                                             \
  X(int32_t, get_cursor, (), ())                                                                 \
  /* The text a command event carries: the event's value names it. Empty when unknown. */       \
  X(int32_t, command_text, (int32_t value, char* buf, int32_t size), (value, buf, size))
