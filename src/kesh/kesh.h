// KESH: the GUI library the run-time binds to.
//
// Layer: the bottom of the GUI side. Above it, the run-time's binding routines turn language
// values into calls of these routines and their results back into values and run-time errors.
//
// kesh::Api holds the library's implementation as virtual members, one per routine of
// routines.h. The free functions kesh::Name(...) call the installed Api. A test installs a
// subclass (kesh::ScopedApi) to record calls or to answer a routine its own way; everything it
// does not override stays the real library.
#pragma once

#include <cstdint>

#include "kesh/routines.h"

namespace kesh {

// Version of the library as GetProductInformation(86, ...) reports it, and its build number.
inline constexpr const char* VERSION = "1.3";
inline constexpr int32_t BUILD = 1127;
inline constexpr int32_t PRODUCT_VERSION_CODE = 86;

class Api {
 public:
  Api() = default;
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;
  virtual ~Api();

#define KESH_DECLARE_MEMBER(R, N, P, A) virtual R N P;
  KESH_ROUTINES(KESH_DECLARE_MEMBER)
#undef KESH_DECLARE_MEMBER
};

// The installed implementation (the library itself unless a test installed another).
Api& api();

// Installs `replacement` for the lifetime of this object, then restores the previous one.
class ScopedApi {
 public:
  explicit ScopedApi(Api& replacement);
  ~ScopedApi();
  ScopedApi(const ScopedApi&) = delete;
  ScopedApi& operator=(const ScopedApi&) = delete;

 private:
  Api* previous_;
};

#define KESH_DECLARE_FREE(R, N, P, A) \
  inline R N P { return api().N A; }
KESH_ROUTINES(KESH_DECLARE_FREE)
#undef KESH_DECLARE_FREE

}  // namespace kesh
