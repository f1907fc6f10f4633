#!/usr/bin/env python3
"""The stand-in social server (social_server.py) turned stubborn, for tests of how the game
bears a server that misbehaves: it takes every confirmation and forgets it, so every reply of a
game request that confirms messages or asks for them brings the pending messages again, and it counts the game requests it answered
(standInState()["gameRequests"]). standInSeed({"stubborn": False}) mends it: from then on it
is the plain stand-in.

  stubborn_social_server.py [FOLDER]

Everything else is the stand-in's own.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import social_server  # noqa: E402

social_server.STATE["gameRequests"] = 0
social_server.STATE["stubborn"] = True
plain_game_request = social_server.game_request


def stubborn_game_request(header, flags, data):
    social_server.STATE["gameRequests"] += 1
    if not social_server.STATE["stubborn"]:
        return plain_game_request(header, flags, data)
    # The confirmation is read and dropped: the queue stays as it was.
    flags = dict(flags)
    confirming = flags.pop("rcvGiftConfirm", False) and data.get("giftConfirm")
    answer = plain_game_request(header, flags, data)
    if confirming or flags.get("reqPendingGifts"):
        me = social_server.account_by_udid(header.get("udid")) or \
            social_server.account_by_udid(header.get("newUdid"))
        udid = me["udid"] if me else header.get("udid")
        answer["flags"]["returnPendingGifts"] = 1
        answer["data"]["pendingGifts"] = [dict(m) for m in
                                          social_server.STATE["queues"].get(udid, [])]
    return answer


social_server.game_request = stubborn_game_request
social_server.stand_in_seed = social_server.seed_with_switch("stubborn")

if __name__ == "__main__":
    social_server.main()
