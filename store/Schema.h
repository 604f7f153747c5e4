/*
 * Declares the table descriptor of each record class and the functions that create the tables and
 * list their names. Code that calls tableOf for one of these classes must include this header
 * first, because an explicit specialization has to be declared before its first use.
 * RecordAccess.h does so for its templates.
 */
#pragma once
#include <string>
#include <vector>

#include "store/db/TableDescriptor.h"

// Forward declarations are enough, since the descriptors are returned by reference; code that
// reads a record's fields includes that record's own header.
class UserInfo;
class LevelStoreInfo;
class LevelInfo;
class ProductInfo;
class BadgeInfo;
class BadgeStoreInfo;
class PropStoreInfo;
class TimeInfo;
class PropInfo;
class ScoreConfigInfo;
class AudioInfo;
class CommonInfo;
class FriendList;

namespace db {
class Transaction;

template <>
const TableDescriptor<UserInfo>& tableOf<UserInfo>();
template <>
const TableDescriptor<LevelStoreInfo>& tableOf<LevelStoreInfo>();
template <>
const TableDescriptor<LevelInfo>& tableOf<LevelInfo>();
template <>
const TableDescriptor<ProductInfo>& tableOf<ProductInfo>();
template <>
const TableDescriptor<BadgeInfo>& tableOf<BadgeInfo>();
template <>
const TableDescriptor<BadgeStoreInfo>& tableOf<BadgeStoreInfo>();
template <>
const TableDescriptor<PropStoreInfo>& tableOf<PropStoreInfo>();
template <>
const TableDescriptor<TimeInfo>& tableOf<TimeInfo>();
template <>
const TableDescriptor<PropInfo>& tableOf<PropInfo>();
template <>
const TableDescriptor<ScoreConfigInfo>& tableOf<ScoreConfigInfo>();
template <>
const TableDescriptor<AudioInfo>& tableOf<AudioInfo>();
template <>
const TableDescriptor<CommonInfo>& tableOf<CommonInfo>();
template <>
const TableDescriptor<FriendList>& tableOf<FriendList>();
}  // namespace db

// The store's thirteen tables.
namespace schema {

// Drops and then creates every table, inside the caller's transaction.
void create(db::Transaction& transaction);

// The table names, in the order they are created.
const std::vector<std::string>& tableNames();

}  // namespace schema
