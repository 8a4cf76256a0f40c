// KESH routines: resource scripts (reading, writing, renaming and deleting entries; control
// type lists; resource ids).
#pragma once

#define KESH_RESOURCE_ROUTINES(X)
