/*
 * Keeps roles, results, props, messages, orders and social accounts in one SQLite file. open must
 * succeed first; it creates the tables and upgrades an older orders table. After that, work goes
 * through transaction, which holds the mutex, runs a callback and commits or rolls back. The row
 * methods called in the callback take no lock of their own. They report SQL errors through check
 * into failed_, which transaction reads at the end, so an error prevents the commit even when the
 * callback overlooks it.
 */
#include "devserver/GameStore.h"

#include <exception>

#include "devserver/SqlStatement.h"
#include "engine/base/Log.h"

namespace devserver {

namespace {

// Runs on each open, so existing tables are left alone. The role counter is set to 10000 only
// while it has no entry: the first role gets 10001, and a later open does not move the counter
// back. Keys such as (rid, lid) let INSERT OR REPLACE in the put methods overwrite a row instead
// of adding a second.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS role(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  deviceId TEXT NOT NULL UNIQUE,
  status INTEGER NOT NULL,
  nickname TEXT NOT NULL,
  gender INTEGER NOT NULL,
  area TEXT NOT NULL,
  life INTEGER NOT NULL,
  coin INTEGER NOT NULL,
  money REAL NOT NULL,
  payTimes INTEGER NOT NULL,
  targetTime INTEGER NOT NULL,
  updateTime INTEGER NOT NULL,
  bindId TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS levelStore(
  rid INTEGER NOT NULL, lid INTEGER NOT NULL, score INTEGER NOT NULL, stars INTEGER NOT NULL,
  updateTime INTEGER NOT NULL, PRIMARY KEY(rid, lid));
CREATE TABLE IF NOT EXISTS badgeStore(
  rid INTEGER NOT NULL, bid TEXT NOT NULL, count INTEGER NOT NULL, updateTime INTEGER NOT NULL,
  PRIMARY KEY(rid, bid));
CREATE TABLE IF NOT EXISTS propStore(
  rid INTEGER NOT NULL, goodId INTEGER NOT NULL, countNum INTEGER NOT NULL, status INTEGER NOT NULL,
  updateTime INTEGER NOT NULL, PRIMARY KEY(rid, goodId));
CREATE TABLE IF NOT EXISTS socialMsg(
  msgId INTEGER PRIMARY KEY AUTOINCREMENT, rid INTEGER NOT NULL, toid INTEGER NOT NULL, content TEXT NOT NULL,
  createTime INTEGER NOT NULL, type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS orders(
  orderId TEXT PRIMARY KEY, rid INTEGER NOT NULL, goodType INTEGER NOT NULL, goodId INTEGER NOT NULL,
  count INTEGER NOT NULL, state TEXT NOT NULL, createTime INTEGER NOT NULL, coins INTEGER NOT NULL DEFAULT 0,
  payNumber INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS socialAccount(
  accountId TEXT PRIMARY KEY, nickname TEXT NOT NULL, tokenHash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS pushBinding(
  rid INTEGER PRIMARY KEY, bindId TEXT NOT NULL, tokenHash TEXT NOT NULL, nickname TEXT NOT NULL);
-- role ids start above the seeded friends' range of small numbers and look like real ones
INSERT INTO sqlite_sequence(name, seq) SELECT 'role', 10000
  WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'role');
)sql";

// readRole fetches these by position, so a change of order here must be made there too. createRole
// and updateRole list their columns separately.
const char* const kRoleColumns =
    "id, deviceId, status, nickname, gender, area, life, coin, money, payTimes, targetTime, updateTime, bindId";

RoleRow readRole(const SqlStatement& s) {
    RoleRow r;
    r.id = s.int64(0);
    r.deviceId = s.text(1);
    r.status = s.int32(2);
    r.nickname = s.text(3);
    r.gender = s.int32(4);
    r.area = s.text(5);
    r.life = s.int32(6);
    r.coin = s.int32(7);
    r.money = s.real(8);
    r.payTimes = s.int32(9);
    r.targetTime = s.int64(10);
    r.updateTime = s.int64(11);
    r.bindId = s.text(12);
    return r;
}

MessageRow readMessage(const SqlStatement& s) {
    return MessageRow{s.int64(0), s.int64(1), s.int64(2), s.text(3), s.int64(4), s.int32(5)};
}

}  // namespace

GameStore::~GameStore() {
    if (db_) sqlite3_close(db_);
}

bool GameStore::open(const std::filesystem::path& dataDir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot create " + dataDir.string() + ": " + ec.message();
        return false;
    }
    std::string path = (dataDir / kFileName).string();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        *error = "cannot open " + path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);  // another instance on the same folder waits rather than failing at once
    // CREATE TABLE IF NOT EXISTS does not touch an orders table that is already there, so the
    // column check comes after the schema, when the table is sure to exist.
    if (!exec("PRAGMA journal_mode=WAL") || !exec(kSchema) || !addOrderPaymentColumns()) {
        *error = "cannot set up " + path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// Stores made before orders kept what their payment credited lack two columns; their paid orders count as seen.
bool GameStore::addOrderPaymentColumns() {
    {
        // Preparing the query fails when the column is unknown, and LIMIT 0 keeps it from
        // returning rows. payNumber is the column added last, so finding it means coins is there
        // too.
        SqlStatement probe(db_, "SELECT payNumber FROM orders LIMIT 0");
        if (probe.ok()) return true;
    }
    // The default 0 makes old payments count as seen: coinsPaidAfter asks for payNumber >
    // payTimes, which 0 does not meet for a payTimes of 0 or more.
    return exec("ALTER TABLE orders ADD COLUMN coins INTEGER NOT NULL DEFAULT 0") &&
           exec("ALTER TABLE orders ADD COLUMN payNumber INTEGER NOT NULL DEFAULT 0");
}

bool GameStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Makes an SQL error stick until the next transaction starts. The lookups return nullopt both for
// a missing row and for an error, and failed_ tells the two apart.
bool GameStore::check(bool ok) {
    if (!ok) failed_ = true;
    return ok;
}

// Commits only when the work returned true and no SQL error was recorded, so returning false is
// how a caller undoes its writes. The mutex is not recursive: the work must not call transaction
// again.
bool GameStore::transaction(const std::function<bool()>& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    // IMMEDIATE takes SQLite's write lock at the start, so waiting for another instance happens
    // here, before the work has read anything that could go stale.
    if (!exec("BEGIN IMMEDIATE")) return false;
    failed_ = false;
    bool ok = false;
    try {
        ok = work() && !failed_;
    } catch (const std::exception& e) {
        // whatever the work did is undone below, so the next request finds no transaction open
        engine::log("devserver: request failed: %s", e.what());
    }
    // A COMMIT that fails falls through to the ROLLBACK, since the transaction may still be open.
    if (ok && exec("COMMIT")) return true;
    exec("ROLLBACK");
    return false;
}

std::optional<int64_t> GameStore::roleIdForDevice(const std::string& deviceId) {
    SqlStatement s(db_, "SELECT id FROM role WHERE deviceId = ?");
    s.bind(1, deviceId);
    if (s.step()) return s.int64(0);
    check(s.ok());
    return std::nullopt;
}

// The id in the passed row is ignored; SQLite assigns one, which is returned, and 0 means failure.
// deviceId is UNIQUE, so a second role for one device is an error; look it up with roleIdForDevice
// first.
int64_t GameStore::createRole(const RoleRow& r) {
    SqlStatement s(db_,
                   "INSERT INTO role(deviceId, status, nickname, gender, area, life, coin, money, payTimes, "
                   "targetTime, updateTime, bindId) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, r.deviceId).bind(2, int64_t{r.status}).bind(3, r.nickname).bind(4, int64_t{r.gender}).bind(5, r.area);
    s.bind(6, int64_t{r.life}).bind(7, int64_t{r.coin}).bind(8, r.money).bind(9, int64_t{r.payTimes});
    s.bind(10, r.targetTime).bind(11, r.updateTime).bind(12, r.bindId);
    if (!check(s.run())) return 0;
    return sqlite3_last_insert_rowid(db_);
}

std::optional<RoleRow> GameStore::role(int64_t id) {
    SqlStatement s(db_, (std::string("SELECT ") + kRoleColumns + " FROM role WHERE id = ?").c_str());
    s.bind(1, id);
    if (s.step()) return readRole(s);
    check(s.ok());
    return std::nullopt;
}

std::vector<RoleRow> GameStore::roles() {
    std::vector<RoleRow> out;
    SqlStatement s(db_, (std::string("SELECT ") + kRoleColumns + " FROM role ORDER BY id").c_str());
    while (s.step()) out.push_back(readRole(s));
    // An error midway still returns the rows read so far, but marks the transaction as failed.
    check(s.ok());
    return out;
}

// Writes the whole row except deviceId, so start from a row read in the same transaction, or newer
// values are overwritten. An id without a row changes nothing and is no SQL error.
bool GameStore::updateRole(const RoleRow& r) {
    SqlStatement s(db_,
                   "UPDATE role SET status = ?, nickname = ?, gender = ?, area = ?, life = ?, coin = ?, money = ?, "
                   "payTimes = ?, targetTime = ?, updateTime = ?, bindId = ? WHERE id = ?");
    s.bind(1, int64_t{r.status}).bind(2, r.nickname).bind(3, int64_t{r.gender}).bind(4, r.area);
    s.bind(5, int64_t{r.life}).bind(6, int64_t{r.coin}).bind(7, r.money).bind(8, int64_t{r.payTimes});
    s.bind(9, r.targetTime).bind(10, r.updateTime).bind(11, r.bindId).bind(12, r.id);
    return check(s.run());
}

std::vector<LevelRow> GameStore::levels(int64_t rid) {
    std::vector<LevelRow> out;
    SqlStatement s(db_, "SELECT lid, score, stars, updateTime FROM levelStore WHERE rid = ? ORDER BY lid");
    s.bind(1, rid);
    while (s.step()) out.push_back(LevelRow{s.int32(0), s.int32(1), s.int32(2), s.int64(3)});
    check(s.ok());
    return out;
}

std::optional<LevelRow> GameStore::level(int64_t rid, int32_t lid) {
    SqlStatement s(db_, "SELECT lid, score, stars, updateTime FROM levelStore WHERE rid = ? AND lid = ?");
    s.bind(1, rid).bind(2, int64_t{lid});
    if (s.step()) return LevelRow{s.int32(0), s.int32(1), s.int32(2), s.int64(3)};
    check(s.ok());
    return std::nullopt;
}

// Replaces the whole row without comparing scores; keeping a better earlier result is up to the
// caller, who can read it with level first.
bool GameStore::putLevel(int64_t rid, const LevelRow& r) {
    SqlStatement s(db_, "INSERT OR REPLACE INTO levelStore(rid, lid, score, stars, updateTime) VALUES(?, ?, ?, ?, ?)");
    s.bind(1, rid).bind(2, int64_t{r.lid}).bind(3, int64_t{r.score}).bind(4, int64_t{r.stars}).bind(5, r.updateTime);
    return check(s.run());
}

// Fills two parallel lists: the role at a position in rids reached the result at that position in
// the returned list. rids is appended to, not cleared, so pass it empty or the positions no longer
// match.
std::vector<LevelRow> GameStore::levelResults(int32_t lid, std::vector<int64_t>* rids) {
    std::vector<LevelRow> out;
    SqlStatement s(db_, "SELECT rid, lid, score, stars, updateTime FROM levelStore WHERE lid = ? ORDER BY rid");
    s.bind(1, int64_t{lid});
    while (s.step()) {
        rids->push_back(s.int64(0));
        out.push_back(LevelRow{s.int32(1), s.int32(2), s.int32(3), s.int64(4)});
    }
    check(s.ok());
    return out;
}

std::vector<BadgeRow> GameStore::badges(int64_t rid) {
    std::vector<BadgeRow> out;
    SqlStatement s(db_, "SELECT bid, count, updateTime FROM badgeStore WHERE rid = ? ORDER BY bid");
    s.bind(1, rid);
    while (s.step()) out.push_back(BadgeRow{s.text(0), s.int32(1), s.int64(2)});
    check(s.ok());
    return out;
}

std::optional<BadgeRow> GameStore::badge(int64_t rid, const std::string& bid) {
    SqlStatement s(db_, "SELECT bid, count, updateTime FROM badgeStore WHERE rid = ? AND bid = ?");
    s.bind(1, rid).bind(2, bid);
    if (s.step()) return BadgeRow{s.text(0), s.int32(1), s.int64(2)};
    check(s.ok());
    return std::nullopt;
}

bool GameStore::putBadge(int64_t rid, const BadgeRow& r) {
    SqlStatement s(db_, "INSERT OR REPLACE INTO badgeStore(rid, bid, count, updateTime) VALUES(?, ?, ?, ?)");
    s.bind(1, rid).bind(2, r.bid).bind(3, int64_t{r.count}).bind(4, r.updateTime);
    return check(s.run());
}

std::vector<PropRow> GameStore::props(int64_t rid) {
    std::vector<PropRow> out;
    SqlStatement s(db_, "SELECT goodId, countNum, status, updateTime FROM propStore WHERE rid = ? ORDER BY goodId");
    s.bind(1, rid);
    while (s.step()) out.push_back(PropRow{s.int32(0), s.int32(1), s.int32(2), s.int64(3)});
    check(s.ok());
    return out;
}

std::optional<PropRow> GameStore::prop(int64_t rid, int32_t goodId) {
    SqlStatement s(db_, "SELECT goodId, countNum, status, updateTime FROM propStore WHERE rid = ? AND goodId = ?");
    s.bind(1, rid).bind(2, int64_t{goodId});
    if (s.step()) return PropRow{s.int32(0), s.int32(1), s.int32(2), s.int64(3)};
    check(s.ok());
    return std::nullopt;
}

// countNum is the new total, not an addition: to add 5 to a stock of 2, read the row with prop and
// store 7. putBadge treats count the same way.
bool GameStore::putProp(int64_t rid, const PropRow& r) {
    SqlStatement s(db_,
                   "INSERT OR REPLACE INTO propStore(rid, goodId, countNum, status, updateTime) VALUES(?, ?, ?, ?, ?)");
    s.bind(1, rid).bind(2, int64_t{r.goodId}).bind(3, int64_t{r.countNum}).bind(4, int64_t{r.status});
    s.bind(5, r.updateTime);
    return check(s.run());
}

// msgId in the passed row is ignored. AUTOINCREMENT does not hand out the id of a deleted message
// again, so an old id cannot come to mean a newer message.
int64_t GameStore::addMessage(const MessageRow& r) {
    SqlStatement s(db_, "INSERT INTO socialMsg(rid, toid, content, createTime, type) VALUES(?, ?, ?, ?, ?)");
    s.bind(1, r.rid).bind(2, r.toid).bind(3, r.content).bind(4, r.createTime).bind(5, int64_t{r.type});
    if (!check(s.run())) return 0;
    return sqlite3_last_insert_rowid(db_);
}

std::vector<MessageRow> GameStore::messagesTo(int64_t toid) {
    std::vector<MessageRow> out;
    SqlStatement s(db_,
                   "SELECT msgId, rid, toid, content, createTime, type FROM socialMsg WHERE toid = ? ORDER BY msgId");
    s.bind(1, toid);
    while (s.step()) out.push_back(readMessage(s));
    check(s.ok());
    return out;
}

std::optional<MessageRow> GameStore::message(int64_t msgId) {
    SqlStatement s(db_, "SELECT msgId, rid, toid, content, createTime, type FROM socialMsg WHERE msgId = ?");
    s.bind(1, msgId);
    if (s.step()) return readMessage(s);
    check(s.ok());
    return std::nullopt;
}

// Deleting an id that is already gone is no SQL error, so true does not prove that a message
// existed.
bool GameStore::deleteMessage(int64_t msgId) {
    SqlStatement s(db_, "DELETE FROM socialMsg WHERE msgId = ?");
    s.bind(1, msgId);
    return check(s.run());
}

// coins and payNumber are left at their default 0 until setOrderPaid. The plain INSERT makes a
// repeated orderId an error, where the put methods would overwrite the row.
bool GameStore::addOrder(const OrderRow& r) {
    SqlStatement s(db_,
                   "INSERT INTO orders(orderId, rid, goodType, goodId, count, state, createTime) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, r.orderId).bind(2, r.rid).bind(3, int64_t{r.goodType}).bind(4, int64_t{r.goodId});
    s.bind(5, int64_t{r.count}).bind(6, r.state).bind(7, r.createTime);
    return check(s.run());
}

std::optional<OrderRow> GameStore::order(const std::string& orderId) {
    SqlStatement s(db_,
                   "SELECT orderId, rid, goodType, goodId, count, state, createTime FROM orders WHERE orderId = ?");
    s.bind(1, orderId);
    if (s.step()) return OrderRow{s.text(0), s.int64(1), s.int32(2), s.int32(3), s.int32(4), s.text(5), s.int64(6)};
    check(s.ok());
    return std::nullopt;
}

// Does not look at the current state: a second call would overwrite coins and payNumber, so the
// caller must first see from order that it is still open.
bool GameStore::setOrderPaid(const std::string& orderId, int64_t coins, int64_t payNumber) {
    SqlStatement s(db_, "UPDATE orders SET state = 'paid', coins = ?, payNumber = ? WHERE orderId = ?");
    s.bind(1, coins).bind(2, payNumber).bind(3, orderId);
    return check(s.run());
}

// Adds up the coins of paid orders numbered above payTimes. If payments 1, 2 and 3 credited 10, 20
// and 50 coins, payTimes 1 gives 20 + 50 = 70 and payTimes 3 gives 0.
int64_t GameStore::coinsPaidAfter(int64_t rid, int64_t payTimes) {
    SqlStatement s(db_,
                   "SELECT COALESCE(SUM(coins), 0) FROM orders WHERE rid = ? AND state = 'paid' AND payNumber > ?");
    s.bind(1, rid).bind(2, payTimes);
    // The sum yields a row even when no order matches, with COALESCE turning NULL into 0. Getting
    // no row therefore means an error, which check records.
    int64_t total = s.step() ? s.int64(0) : 0;
    check(s.ok());
    return total;
}

bool GameStore::putSocialAccount(const SocialAccountRow& r) {
    SqlStatement s(db_, "INSERT OR REPLACE INTO socialAccount(accountId, nickname, tokenHash) VALUES(?, ?, ?)");
    s.bind(1, r.accountId).bind(2, r.nickname).bind(3, r.tokenHash);
    return check(s.run());
}

std::optional<SocialAccountRow> GameStore::socialAccount(const std::string& accountId) {
    SqlStatement s(db_, "SELECT accountId, nickname, tokenHash FROM socialAccount WHERE accountId = ?");
    s.bind(1, accountId);
    if (s.step()) return SocialAccountRow{s.text(0), s.text(1), s.text(2)};
    check(s.ok());
    return std::nullopt;
}

bool GameStore::putPushBinding(int64_t rid, const std::string& bindId, const std::string& tokenHash,
                               const std::string& nickname) {
    // rid alone is the key, so a role has at most one binding and a new one replaces it, token
    // hash included.
    SqlStatement s(db_, "INSERT OR REPLACE INTO pushBinding(rid, bindId, tokenHash, nickname) VALUES(?, ?, ?, ?)");
    s.bind(1, rid).bind(2, bindId).bind(3, tokenHash).bind(4, nickname);
    return check(s.run());
}

}  // namespace devserver
