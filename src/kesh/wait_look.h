// What a wait for another program asks of the windows: a script's look at them while it lasts,
// and the person's input made meanwhile dropped at its end.
//
// Layer: beside the test driver (driver.h). A wait for another program disables the windows and
// delivers events without waiting for input, so a script acting in the person's place would
// never get its turn there; its "print" and "shot" actions change nothing, so they may run
// meanwhile, as a person looks at the windows while a tool runs.
#pragma once

namespace kesh {

// Performs the running script's next action when it is a "print" or a "shot"; true when it did.
// Without a script nothing happens.
bool look_while_waiting();

// At the end of a modal wait, before its windows are enabled again: the person's clicks and keys
// that the window system sent until now are taken in and dropped, those the display held back
// for the command that waited included. The wait keeps the person away; what was done during it
// is not done after it.
void drop_input_of_wait();

}  // namespace kesh
