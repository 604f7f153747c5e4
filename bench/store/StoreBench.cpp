// The store under a login-sized sync (400 levels, 100 props, 25 badges, 100 friends, one upsert and one
// transaction each, as the login writes them), against the same rows written in one transaction through the raw
// SQLite API; for SQLite's default journal and for a write-ahead log. Also reading the 400 levels as records,
// opening one keyed connection and checking the pages of a login-sized store. Files live under the build tree, on
// this machine's disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "store/BadgeInfo.h"
#include "store/FriendList.h"
#include "store/LevelInfo.h"
#include "store/PropInfo.h"
#include "store/RecordAccess.h"
#include "store/Schema.h"
#include "store/db/Sqlite.h"

namespace {

constexpr char kKey[] = "AND_0A:1B:2C:3D:4E:5F";

std::string benchFile() {
    return std::string(STORE_BENCH_DIR) + "/bench-" + std::to_string(::getpid()) + ".db";
}

void removeStore(const std::string& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}

db::JournalMode modeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? db::JournalMode::Default : db::JournalMode::Wal;
}

// A new store with the schema, in the given journal mode, as the store opens it.
std::unique_ptr<db::Database> freshStore(db::JournalMode mode) {
    const std::string file = benchFile();
    removeStore(file);
    db::DatabaseSettings settings;
    settings.fileName = file;
    settings.key = kKey;
    settings.flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    settings.journal = mode;
    auto database = std::make_unique<db::Database>(settings);
    {
        db::Transaction transaction(*database);
        schema::create(transaction);
        transaction.commit();
    }
    if (mode == db::JournalMode::Wal) database->connection()->execute("PRAGMA journal_mode=WAL");
    return database;
}

LevelInfo level(int i) {
    LevelInfo row;
    row.setLid(i), row.setType(i % 3), row.setTime(60), row.setMoved(20), row.setFullScore(30000);
    row.setScore(12000), row.setDifct(i % 5), row.setInitKills("1,2,3,4"), row.setInitBadges("5,6"), row.setCid(i);
    return row;
}
PropInfo prop(int i) {
    PropInfo row;
    row.setPropId(i), row.setName("prop " + std::to_string(i)), row.setPropDesc("a prop that helps"),
        row.setPrice(1.5);
    return row;
}
BadgeInfo badge(int i) {
    BadgeInfo row;
    row.setBid("huizhang_" + std::to_string(i)), row.setLevel(6), row.setResource("huizhang_big_1.png");
    return row;
}
FriendList friendOf(int i) {
    FriendList row;
    row.setUid(100000 + i), row.setFigureUrl("http://127.0.0.1/figure/" + std::to_string(i) + ".png");
    row.setLevel(i % 50), row.setNickName("friend " + std::to_string(i));
    return row;
}

void loginSync(db::Database& database) {
    for (int i = 1; i <= 400; ++i) record_access::upsert(database, level(i));
    for (int i = 1; i <= 100; ++i) record_access::upsert(database, prop(i));
    for (int i = 1; i <= 25; ++i) record_access::upsert(database, badge(i));
    for (int i = 1; i <= 100; ++i) record_access::upsert(database, friendOf(i));
}

void BM_LoginSync(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<db::Database> database = freshStore(modeOf(state));
        state.ResumeTiming();
        loginSync(*database);
    }
    state.SetLabel(modeOf(state) == db::JournalMode::Wal ? "WAL, synchronous NORMAL" : "default journal");
}
BENCHMARK(BM_LoginSync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The limit: the same 625 rows, one transaction, prepared inserts through the raw API on one keyed connection.
void BM_RawApiLimit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<db::Database> database = freshStore(modeOf(state));
        std::shared_ptr<db::Connection> connection = database->connection();
        sqlite3* handle = connection->handle();
        sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);  // keyed now
        state.ResumeTiming();

        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        auto insertAll = [&](const auto& table, int count, auto make) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, table.sql().insert().c_str(), -1, &statement, nullptr);
            for (int i = 1; i <= count; ++i) {
                const auto row = make(i);
                for (size_t c = 0; c < table.columns().size(); ++c) {
                    const db::Value value = table.columns()[c].value(row);
                    const int index = static_cast<int>(c) + 1;
                    if (auto* n = std::get_if<int64_t>(&value)) sqlite3_bind_int64(statement, index, *n);
                    else if (auto* r = std::get_if<double>(&value)) sqlite3_bind_double(statement, index, *r);
                    else {
                        const std::string& text = std::get<std::string>(value);
                        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                          SQLITE_TRANSIENT);
                    }
                }
                sqlite3_step(statement);
                sqlite3_reset(statement);
            }
            sqlite3_finalize(statement);
        };
        insertAll(db::tableOf<LevelInfo>(), 400, level);
        insertAll(db::tableOf<PropInfo>(), 100, prop);
        insertAll(db::tableOf<BadgeInfo>(), 25, badge);
        insertAll(db::tableOf<FriendList>(), 100, friendOf);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetLabel(modeOf(state) == db::JournalMode::Wal ? "WAL, synchronous NORMAL" : "default journal");
}
BENCHMARK(BM_RawApiLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadFourHundredLevels(benchmark::State& state) {
    std::unique_ptr<db::Database> database = freshStore(modeOf(state));
    loginSync(*database);
    for (auto _ : state) {
        engine::Array* levels = record_access::readAll<LevelInfo>(*database);
        benchmark::DoNotOptimize(levels);
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_ReadFourHundredLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening, keying and first reading one connection: the key derivation is slow on purpose.
void BM_OpenKeyedConnection(benchmark::State& state) {
    std::unique_ptr<db::Database> created = freshStore(db::JournalMode::Wal);
    const db::DatabaseSettings settings = created->settings();
    created.reset();
    for (auto _ : state) {
        db::Database database(settings);
        database.connection()->execute("SELECT count(*) FROM sqlite_master");
    }
    removeStore(settings.fileName);
}
BENCHMARK(BM_OpenKeyedConnection)->Unit(benchmark::kMillisecond);

// What checking the pages adds to opening the store: SQLite's quick check of a login-sized store, on a connection
// already keyed whose page cache is still empty, as at a start (the system's file cache is warm here).
void BM_CheckPagesOfLoginSizedStore(benchmark::State& state) {
    std::unique_ptr<db::Database> created = freshStore(db::JournalMode::Wal);
    loginSync(*created);
    const db::DatabaseSettings settings = created->settings();
    created.reset();  // closing moves the log into the file, as a run that ended leaves it
    int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<db::Database>(settings);
        auto transaction = std::make_unique<db::Transaction>(*database, db::Begin::Immediate);
        {
            db::Connection::Lease count = transaction->connection().statement("PRAGMA page_count");  // keyed now
            if (count->step()) pages = count->integerColumn(0);
        }
        state.ResumeTiming();
        std::vector<std::string> problems = transaction->checkPages();
        benchmark::DoNotOptimize(problems);
        state.PauseTiming();
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
        transaction.reset();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
    removeStore(settings.fileName);
}
// each iteration opens and keys a connection first (about 25 ms), so a short measuring time keeps the run short
BENCHMARK(BM_CheckPagesOfLoginSizedStore)->MinTime(0.05)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
