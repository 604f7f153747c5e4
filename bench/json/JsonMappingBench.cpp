// DeSerialize of a 1 MB login answer against a plain jsoncpp parse of the same text: the mapping's own cost is
// the difference.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "protocol/LoginMessages.h"

namespace {

// Builds one synthetic login answer as compact JSON text and times three ways of consuming it: a
// bare jsoncpp parse, DeSerialize straight from the text, and DoDeSerialize from a value parsed
// beforehand. The text comes from a builder that runs once and is shared by all three benchmarks.
// Each of them fetches it before its timed loop, so building it is never measured.
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    // An empty indentation makes the writer leave out line breaks and padding, so the parsers
    // spend their time on data rather than whitespace.
    builder["indentation"] = "";
    return Json::writeString(builder, v);
}

// The settings the mapping parses with, so both sides parse alike.
Json::CharReader* plainReader() {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowComments"] = false;
    builder["failIfExtra"] = true;
    // The reader is allocated on the heap and belongs to the caller; both callers put it in a
    // unique_ptr.
    return builder.newCharReader();
}

// 400 levels with their board texts, 100 props, 100 friends, and the player's results, badges and settings.
const std::string& loginAnswer() {
    // A function-local static, so the lambda runs on the first call alone and later calls return a
    // reference to the same string.
    static const std::string text = [] {
        Json::Value r;
        r["success"] = true;
        r["code"] = 0;
        r["downloadUrl"] = "";
        std::string board;
        // Each step adds one digit and a comma, so 620 steps give 1,240 characters. With the
        // 1,000-character cut below, the 400 levels carry 400 * 2,240 = 896,000 characters of
        // board text, which is the bulk of the answer.
        for (int i = 0; i < 620; ++i) board += std::to_string(i % 7) + ",";
        for (int i = 1; i <= 400; ++i) {
            Json::Value l;
            l["lid"] = i;
            l["type"] = i % 4;
            l["time"] = 90;
            l["moved"] = 30 + i % 10;
            l["fullScore"] = 10000 + i;
            l["score"] = 3000;
            l["difct"] = i % 5;
            l["initKills"] = board;
            l["initBadges"] = board.substr(0, 1000);
            l["cid"] = i % 3;
            r["levels"].append(l);
            Json::Value s;
            // 5000000001 does not fit in 32 bits, so the ids and update times go in as 64-bit
            // values.
            s["rid"] = Json::UInt64(5000000001);
            s["lid"] = i;
            s["score"] = 2000 + i;
            s["stars"] = i % 4;
            s["updateTime"] = Json::UInt64(1700000000000 + i);
            r["levelStores"].append(s);
        }
        for (int i = 1; i <= 100; ++i) {
            Json::Value p;
            p["propId"] = i;
            p["name"] = "prop " + std::to_string(i);
            p["propDesc"] = "what prop " + std::to_string(i) + " does on the board";
            p["price"] = 1.5 * i;
            r["props"].append(p);
            Json::Value ps;
            ps["rid"] = Json::Int64(5000000001);
            ps["goodId"] = i;
            ps["countNum"] = i % 9;
            ps["status"] = 1;
            ps["updateTime"] = Json::Int64(1700000000000 + i);
            r["propStores"].append(ps);
            Json::Value f;
            f["uid"] = Json::Int64(6000000000 + i);
            f["figureUrl"] = "http://127.0.0.1:8080/pics/figure" + std::to_string(i % 12) + ".png";
            f["level"] = i;
            f["nickname"] = "friend " + std::to_string(i);
            r["friendsList"].append(f);
        }
        for (int i = 1; i <= 40; ++i) {
            Json::Value b;
            b["bid"] = "huizhang_" + std::to_string(i);
            b["level"] = i % 5;
            b["resource"] = "huizhang_" + std::to_string(i) + ".png";
            r["badges"].append(b);
            Json::Value bs;
            bs["rid"] = Json::Int64(5000000001);
            // append copied b, so it can still be read here; the store entry thereby names the
            // same badge.
            bs["bid"] = b["bid"];
            bs["count"] = i % 3;
            bs["updateTime"] = Json::Int64(1700000000000 + i);
            r["badgeStores"].append(bs);
            Json::Value c;
            c["mkey"] = "setting_" + std::to_string(i);
            c["mvalue"] = std::to_string(i * 17);
            r["commons"].append(c);
            Json::Value sc;
            sc["scid"] = i;
            sc["cfg"] = "10,20,40,80";
            sc["doublehit"] = "2,3,4";
            sc["queen"] = 1.5;
            sc["doubleTime"] = 5;
            r["scoreConfig"].append(sc);
        }
        for (int i = 1; i <= 12; ++i) {
            Json::Value p;
            p["pid"] = i;
            p["type"] = i % 3;
            p["price"] = 6.0 * i;
            p["num"] = 60 * i;
            r["products"].append(p);
        }
        Json::Value role;
        role["id"] = Json::Int64(5000000001);
        role["nickname"] = "Mia";
        role["life"] = 5;
        r["role"] = role;
        return compact(r);
    }();
    return text;
}

void BM_JsoncppParse(benchmark::State& state) {
    const std::string& text = loginAnswer();
    std::unique_ptr<Json::CharReader> reader(plainReader());
    for (auto _ : state) {
        // The value is created and destroyed inside the loop, so freeing the tree is timed too,
        // just as the response's whole lifetime is in BM_DeSerialize.
        Json::Value v;
        reader->parse(text.data(), text.data() + text.size(), &v, nullptr);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_JsoncppParse)->Unit(benchmark::kMillisecond);

void BM_DeSerialize(benchmark::State& state) {
    const std::string& text = loginAnswer();
    for (auto _ : state) {
        LoginResponse response;
        bool ok = response.DeSerialize(text);
        benchmark::DoNotOptimize(ok);
        // 400 is the number of levels that loginAnswer writes; change both together or this
        // reports an error.
        if (response.levels.size() != 400) state.SkipWithError("the answer did not fill the response");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DeSerialize)->Unit(benchmark::kMillisecond);

// The mapping alone, from an already parsed value (what the channel does with the answer's member).
void BM_FillFromParsedValue(benchmark::State& state) {
    const std::string& text = loginAnswer();
    Json::Value parsed;
    std::unique_ptr<Json::CharReader> reader(plainReader());
    // Parsed once, before timing, so the loop measures only creating, filling and destroying a
    // response.
    reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr);
    for (auto _ : state) {
        LoginResponse response;
        response.DoDeSerialize(parsed);
        benchmark::DoNotOptimize(response.levels.size());
    }
    // The loop reads no text; the text size is used so that the rate lines up with the other two
    // benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FillFromParsedValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
