/*
 * One shared state guards start-up and clean-up, so repeated calls do not reach SYSTEM.
 */
#include "library/product.h"

#include "library/system_constants.h"

namespace PRODUCT {

rt::UnitState unit;

void PRODUCT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void PRODUCT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace PRODUCT
