// A script's look at the windows while the program waits for another program.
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

}  // namespace kesh
