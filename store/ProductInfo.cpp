/*
 * Makes a product record with zeroed fields, autoreleased before it is returned.
 */
#include "store/ProductInfo.h"

ProductInfo* ProductInfo::create() {
    auto* record = new ProductInfo();
    record->autorelease();
    return record;
}
