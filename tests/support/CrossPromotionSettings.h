#pragma once
// The remote settings that switch the cross-promotions on, and the first of them, kept as the
// game keeps the settings server's reply; and Mira, the player the promotion scenarios meet it
// as, known to the stand-in social server.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Value.h"
#include "game/data/QuorSettings.h"
#include "platform/DesktopDeviceIdentity.h"

namespace boutique::test {

inline void switchOnTheFirstCrossPromotion() {
    Array entries{Value(Dictionary{{"key", Value(std::string("isCrossPromotionEnabled"))},
                                   {"value", Value(std::string("{\"value\": true}"))}}),
                  Value(Dictionary{{"key", Value(std::string("activeCrossPromotions"))},
                                   {"value", Value(std::string("{\"0\": true}"))}})};
    QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
        {"flags", Value(Dictionary{{"returnSettings", Value(true)}})},
        {"data", Value(Dictionary{{"settings", Value(entries)}, {"abtests", Value(Array{})}})}}));
    QuorSettings::purge();
}

// The game of the data folder `data` talks to the stand-in social server at `port`, which
// knows this device as Mira's, at level 5; `gameStats` (a Python dictionary, empty for none) is
// what it tells of the sibling games.
inline void seedMiraOnTheStandIn(const std::filesystem::path& data, int port,
                                 const std::string& gameStats = "") {
    std::ofstream(data / "servers.json")
        << R"({"social": {"host": "127.0.0.1", "port": )" << port << "}}";
    std::string udid;
    std::getline(std::ifstream(data / DesktopDeviceIdentity::kFileName), udid);
    ASSERT_FALSE(udid.empty());
    const std::string seed =
        "python3 -c \"import xmlrpc.client as x; x.ServerProxy('http://127.0.0.1:" +
        std::to_string(port) + "').standInSeed({'accounts': [{'username': 'Mira', 'udid': '" +
        udid + "', 'storeName': 'Mira', 'playerLevel': 5}]" +
        (gameStats.empty() ? "" : ", 'gameStats': " + gameStats) + "})\"";
    ASSERT_EQ(std::system(seed.c_str()), 0);
}

}  // namespace boutique::test
