#pragma once
#include <json/value.h>

#include <string>

// Reading and writing one registered member by its kind (see CEnumJsonTypeMap): the conversions between a member's
// C++ type and its JSON value, for scalars and for sequences of scalars.
namespace json_kinds {

bool isScalarKind(int kind);
bool isCollectionKind(int kind);

// Logs that the value under key is not of kind's type.
void reportMisfit(const std::string& key, int kind);

// Fills the scalar member at address from v (null: the key is absent); a value of the wrong type leaves the
// member's default and is reported under key.
void readScalar(const std::string& key, int kind, const Json::Value* v, void* address);
Json::Value writeScalar(int kind, const void* address);

// A std::vector (KindVector) or std::list (KindList) of elementKind scalars. Reading appends every element of
// array and is false for an element kind that is not mapped.
bool readScalarSequence(const std::string& key, int kind, const Json::Value& array, void* address, int elementKind);
Json::Value writeScalarSequence(int kind, int elementKind, const void* address);

}  // namespace json_kinds
