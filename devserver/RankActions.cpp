/*
 * Answers a level's ranking, after first storing the caller's own result if it is an improvement.
 * Lines come from two sources, the seeded friends in the content and the stored results of all
 * roles, and are sorted together by score. Saving and reading happen in one transaction, so the
 * new result already appears in the list.
 */
#include <algorithm>

#include "devserver/ActionSupport.h"
#include "devserver/GameActions.h"

// A level's ranking: the seeded friends' scores and every player's best.
namespace devserver {

ActionResult GameActions::rank(FieldReader& in, const Call& call) {
    int64_t rid = in.int64("rid");
    in.int32("bindType");
    int32_t level = in.int32("level");
    FieldReader sent = in.object("levelStore");
    in.absorb(sent);
    LevelRow result;
    readLevel(sent.value(), &result, &in);
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> role = store_.role(rid);
        if (!role) return badRequest("unknown player " + std::to_string(rid));
        // A result for another level, or without a score, is not stored, but the ranking is still
        // answered.
        if (result.lid == level && result.score > 0) {
            std::optional<LevelRow> kept = store_.level(rid, level);
            // Improving either value is enough. The better of each is kept, so 900 with 1 star
            // over a stored 800 with 3 stars gives 900 with 3.
            if (!kept || kept->score < result.score || kept->stars < result.stars) {
                LevelRow best = result;
                if (kept) {
                    best.score = std::max(best.score, kept->score);
                    best.stars = std::max(best.stars, kept->stars);
                }
                store_.putLevel(rid, best);
            }
        }
        struct Line {
            std::string figureUrl, nickname;
            int32_t score;
        };
        std::vector<Line> lines;
        // Friends without a score for this level get no line.
        for (const SeedFriend& f : content_.friends()) {
            auto score = f.scores.find(level);
            if (score != f.scores.end())
                lines.push_back({call.baseUrl + "pics/" + f.figure, f.nickname, score->second});
        }
        // Filled in step with the results: rids[i] is the role that achieved results[i].
        std::vector<int64_t> rids;
        std::vector<LevelRow> results = store_.levelResults(level, &rids);
        for (size_t i = 0; i < results.size(); ++i) {
            // A result whose role cannot be read is left out.
            std::optional<RoleRow> player = store_.role(rids[i]);
            if (player) lines.push_back({figureUrl(player->id, call), player->nickname, results[i].score});
        }
        // The stable sort keeps equal scores in the order they were added, so seeded friends come
        // before players.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.score > b.score; });
        Json::Value r;
        r["success"] = true;
        r["rankInfos"] = emptyArray();
        for (size_t i = 0; i < lines.size(); ++i) {
            Json::Value v;
            // Ranks are positions and are not shared: scores 900, 700, 700 get ranks 1, 2 and 3.
            v["rank"] = static_cast<int>(i + 1);
            v["figureUrl"] = lines[i].figureUrl;
            v["nickname"] = lines[i].nickname;
            v["score"] = lines[i].score;
            r["rankInfos"].append(v);
        }
        return ActionResult{200, r};
    });
}

}  // namespace devserver
