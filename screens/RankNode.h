#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "protocol/WireRecords.h"
#include "screens/PictureDownload.h"

class MessageDlg;

// The content of a dialog that shows one level's short ranking: per line the rank, the player's picture, the
// nickname and the score. World mode (0) shows the server's list for the level; loser mode (any other) shows the
// top three of the known list with the player's own result merged in. A player whose role is not bound to the
// social account sees an invitation to bind it instead. Lists are kept per level for the rest of the run.
class RankNode : public engine::Node {
public:
    static constexpr int kWorldMode = 0;
    static constexpr int kPlaceholderTag = 100;  // the invitation or the waiting indicator
    static constexpr int kBoundStatus = 106;
    static constexpr float kLineTop = -87;
    static constexpr float kLineStep = 80;
    static constexpr int kLoserLines = 3;

    // Null dialog: the node stays empty.
    static RankNode* create(MessageDlg* dialog, int level, int mode);
    ~RankNode() override;

    void bindQQ(engine::Object* sender);
    void bindQQCallback(engine::Object* response);
    void shareQQ(engine::Object* sender);
    void sendRequest();
    void rankResponse(engine::Object* response);
    void handleResponse(float dt);
    void createNode(std::vector<RankInfo> list);
    static bool exsit(const std::vector<RankInfo>& list, const std::string& figureUrl, const std::string& nickname);
    void startLoadResource();
    void checkResourceProgress(float dt);

    // Highest score first.
    static bool Compare(const RankInfo& a, const RankInfo& b) { return a.score > b.score; }
    // The top of a known list with the player's own entry merged in, ranked 1, 2, 3 and without duplicates.
    static std::vector<RankInfo> mergeOwnEntry(const std::vector<RankInfo>& known, const RankInfo& own);

    // The ranking lists of this run, per level; replaced, never removed.
    static std::map<int, std::vector<RankInfo>> mRankInfos;

    int getLevel() const { return m_level; }
    int getMode() const { return m_mode; }
    const PictureDownload& pictures() const { return m_pictures; }

private:
    RankNode() = default;
    bool init(MessageDlg* dialog, int level, int mode);
    bool loserMode() const { return m_mode != kWorldMode; }
    // What a bound player sees: the kept list, the list the server is asked for, or the merged short list.
    void showRanking();
    // The waiting indicator until the server's list has come (the 0.1 s poll).
    void waitForList();
    // The invitation to bind the social account, its button at z-order z.
    void showInvitation(int z);
    // The player's own line: picture address, nickname and stored score on the level.
    RankInfo ownEntry() const;
    void addInviteButton(float y);

    MessageDlg* m_dialog = nullptr;  // not retained: this node lives as its content
    int m_level = 0;
    int m_mode = kWorldMode;
    PictureDownload m_pictures{PictureLayout::kRank};
    bool m_responseFailed = false;
    bool m_responseArrived = false;
};
