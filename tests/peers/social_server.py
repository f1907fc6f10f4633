#!/usr/bin/env python3
"""A stand-in for the social game server, built only on Python's standard library, for tests
and local play. What it decides where the game's protocol leaves the server open is written
down in social_server.md beside it.

  social_server.py [FOLDER] [--port N]

Serves XML-RPC on 127.0.0.1 (on a free port unless --port is given), prints that port on a
line of its own and serves until its standard input closes (or, with --port, until it is
stopped). FOLDER, when given, may hold "state.json" (the players to start with, see
social_server.md) and "cert.pem" with "key.pem", in which case it speaks https with that
certificate.

The game's methods: fashionQuorConnect(header, flags, data), quorConnect(data, flags),
addDeviceToken(record), getServerTime(). For tests: standInState() answers everything the
server holds, standInSeed(state) adds players, messages, featured players and statistics.
"""

import datetime
import json
import os
import re
import socketserver
import ssl
import sys
import threading
import time
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer
from xmlrpc.client import Fault

GAME_CODE = "KV"
HEADER_MEMBERS = ("udid", "newUdid", "gamecenterId", "storeName", "playerLevel",
                  "playerAlias", "macid", "version")
NAME = re.compile(r"^[A-Za-z0-9_.-]{1,32}$")
LOCK = threading.Lock()

STATE = {
    "accounts": {},       # lower-cased name -> account
    "queues": {},         # device id -> [message]
    "featured": [],       # lower-cased names
    "gameStats": {},      # game code -> statistics (every player sees the same)
    "otherInstalls": {},  # device id -> [game code]
    "deviceTokens": [],
    "nextServerID": 1,
    "nextMessageId": 1,
    "avatarsAsked": [],   # the device ids of the picture requests, in order (for tests)
}


def new_account(name, udid):
    return {"username": name, "udid": udid, "email": "", "name": "", "facebookId": "",
            "gamecenterId": "", "storeName": "", "playerLevel": 0, "socialRating": 0,
            "neighbors": [], "save": b"", "avatar": b"", "guestbook": [], "saveUploads": 0}


def reply(flags=None, data=None, confirm=None):
    return {"flags": flags or {}, "data": data or {}, "confirm": confirm or {}}


def account_by_udid(udid):
    if not udid:
        return None
    for account in STATE["accounts"].values():
        if account["udid"] == udid:
            return account
    return None


def account_by(member, value):
    if not value:
        return None
    for account in STATE["accounts"].values():
        if account[member] == value:
            return account
    return None


def neighbor_struct(account):
    return {"udid": account["udid"], "username": account["username"], "playerAlias": "",
            "storeName": account["storeName"], "playerLevel": account["playerLevel"],
            "socialRating": account["socialRating"], "facebookId": account["facebookId"]}


def make_neighbors(a, b):
    if a is b:
        return
    for one, other in ((a, b), (b, a)):
        key = other["username"].lower()
        if key not in one["neighbors"]:
            one["neighbors"].append(key)


def enqueue(udid, sender, gift_type, value):
    message = {"serverID": STATE["nextServerID"], "giftType": gift_type, "giftValue": value,
               "udid": sender["udid"] if sender else "",
               "username": sender["username"] if sender else ""}
    STATE["nextServerID"] += 1
    STATE["queues"].setdefault(udid, []).append(message)
    if gift_type in (2, 4):
        receiver = account_by_udid(udid)
        if receiver:
            receiver["socialRating"] += 1
    return message


# --- fashionQuorConnect ----------------------------------------------------------------------

def fashion_quor_connect(header, flags, data):
    # The restore request sends a reduced header: the device id and the hardware id hold.
    if not isinstance(header, dict) or any(m not in header for m in ("udid", "macid")):
        raise Fault(1, "bad header")
    if not isinstance(flags, dict) or not isinstance(data, dict):
        raise Fault(2, "bad request")
    with LOCK:
        return game_request(header, flags, data)


def game_request(header, flags, data):
    me = account_by_udid(header.get("udid")) or account_by_udid(header.get("newUdid"))
    if me:
        if "storeName" in header:
            me["storeName"] = header["storeName"]
        if isinstance(header.get("playerLevel"), int):
            me["playerLevel"] = header["playerLevel"]
    my_udid = me["udid"] if me else header.get("udid") or header.get("newUdid")
    out_flags, out_data, out_confirm = {}, {}, {}

    if flags.get("rcvGiftConfirm"):
        confirmed = set(i for i in data.get("giftConfirm", []) if isinstance(i, int))
        queue = STATE["queues"].get(my_udid, [])
        STATE["queues"][my_udid] = [m for m in queue if m["serverID"] not in confirmed]
    if flags.get("sendSaveGame") and me:
        save = data.get("saveGame")
        if isinstance(save, bytes) and save:
            me["save"] = save
            me["saveUploads"] += 1
            avatar = data.get("avatar")
            if isinstance(avatar, bytes) and avatar:
                me["avatar"] = avatar
    if flags.get("reqPendingGifts"):
        out_flags["returnPendingGifts"] = 1
        out_data["pendingGifts"] = [dict(m) for m in STATE["queues"].get(my_udid, [])]
    if flags.get("reqNeighbors") and me:
        out_flags["returnNeighbors"] = 1
        out_data["neighbors"] = [neighbor_struct(STATE["accounts"][n])
                                 for n in me["neighbors"] if n in STATE["accounts"]]
    if flags.get("reqFeaturedPlayers"):
        out_flags["returnFeatured"] = 1
        out_data["featuredPlayers"] = [neighbor_struct(STATE["accounts"][n])
                                       for n in STATE["featured"]
                                       if n in STATE["accounts"] and STATE["accounts"][n] is not me]
    if flags.get("reqSocialRating") and me:
        out_flags["returnSocialRating"] = 1
        out_data["socialRating"] = me["socialRating"]
    if flags.get("reqOtherSaveGame"):
        other = account_by_udid(data.get("otherSaveGame"))
        if other and other["save"]:
            out_flags["returnOtherSaveGame"] = 1
            out_data["otherSaveGame"] = other["save"]
    if flags.get("reqRestoreSavegame"):
        out_flags["returnRestoreSavegame"] = 1
        wanted = str(data.get("username", "")).lower()
        own = me if me and me["username"].lower() == wanted else None
        out_data["restoreSavegame"] = own["save"] if own else b""
    if flags.get("sendGift"):
        for message in data.get("sendGift", []):
            result = send_gift(me, message)
            if result is not None:
                out_flags["confirmGift"] = 1
                out_data["giftStatus"], out_data["gift"] = result
    if flags.get("getMessages"):
        owner = account_by_udid(data.get("udid"))
        out_flags["returnMessages"] = 1
        out_data["messages"] = list(owner["guestbook"]) if owner else []
    if flags.get("sendMessage"):
        status = 1
        for entry in data.get("message", []):
            status = post_guestbook(me, entry)
        out_flags["returnSendMessageStatus"] = 1
        out_confirm["sendMessageStatus"] = status
    if flags.get("removeMessage"):
        status = 1
        if me:
            before = len(me["guestbook"])
            me["guestbook"] = [e for e in me["guestbook"]
                               if e["messageId"] != data.get("messageId")]
            status = 0 if len(me["guestbook"]) < before else 1
        out_flags["returnRemoveMessageStatus"] = 1
        out_confirm["removeMessageStatus"] = status
    if flags.get("reqUserAvatar"):
        wanted = data.get("reqAvatar", "")
        STATE["avatarsAsked"].append(str(wanted))
        owner = account_by_udid(wanted)
        out_flags["returnAvatar"] = 1
        out_data["userAvatar"] = {"udid": wanted, "avatar": owner["avatar"] if owner else b""}
    if flags.get("reqGameStatsData"):
        out_flags["returnGameStatsData"] = 1
        out_data["gameStatsData"] = dict(STATE["gameStats"])
    return reply(out_flags, out_data, out_confirm)


def send_gift(me, message):
    """Queues one message; answers (status, gift) for friend requests and approvals."""
    if not me or not isinstance(message, dict):
        return None
    gift_type, value = message.get("giftType"), message.get("giftValue", 0)
    recipient = str(message.get("userId", ""))
    gift = {"giftType": gift_type, "giftValue": value, "userId": recipient}
    if gift_type == 5:
        other = STATE["accounts"].get(recipient.lower())
        if not other or other is me:
            return 1, gift
        enqueue(other["udid"], me, 5, 0)
        return 0, gift
    if gift_type == 6:
        other = STATE["accounts"].get(recipient.lower())
        if not other or other is me:
            return 1, gift
        make_neighbors(me, other)
        enqueue(other["udid"], me, 6, 0)
        return 0, gift
    if gift_type in (1, 2, 3, 4, 7, 8) and account_by_udid(recipient):
        enqueue(recipient, me, gift_type, value)
    return None


def post_guestbook(me, entry):
    if not me or not isinstance(entry, dict):
        return 1
    owner = account_by_udid(entry.get("udid"))
    body = entry.get("body")
    if not owner or not isinstance(body, str) or not body:
        return 1
    owner["guestbook"].insert(0, {
        "messageId": STATE["nextMessageId"], "fromUdid": me["udid"],
        "fromUsername": me["username"], "body": body[:120],
        "time": datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0,
                                                                     tzinfo=None)})
    STATE["nextMessageId"] += 1
    if owner is not me:
        enqueue(owner["udid"], me, 9, 0)
    return 0


# --- quorConnect -----------------------------------------------------------------------------

def quor_connect(data, flags):
    if not isinstance(data, dict) or not isinstance(flags, dict):
        raise Fault(2, "bad request")
    with LOCK:
        return account_request(data, flags)


def account_request(data, flags):
    out_flags, out_data = {}, {}
    udid = data.get("udid", "")
    if flags.get("registerUser"):
        out_flags["registerResponse"] = 1
        name = data.get("username", "")
        if not isinstance(name, str) or not NAME.match(name) or not udid:
            out_data["registerStatus"] = 2
        elif name.lower() in STATE["accounts"]:
            out_data["registerStatus"] = 1
        else:
            old = account_by_udid(udid)
            if old:
                old["udid"] = ""
            account = new_account(name, udid)
            for member in ("email", "facebookId", "gamecenterId", "name"):
                if isinstance(data.get(member), str):
                    account[member] = data[member]
            STATE["accounts"][name.lower()] = account
            out_data["registerStatus"] = 0
            out_data["registeredUsername"] = name
    if flags.get("updateUser"):
        out_flags["updateResponse"] = 1
        account = STATE["accounts"].get(str(data.get("username", "")).lower())
        if not account:
            out_data["updateStatus"] = 1
        else:
            for member in ("email", "facebookId", "gamecenterId", "name"):
                if isinstance(data.get(member), str):
                    account[member] = data[member]
            for ids, member in ((data.get("facebookFriendsIds", []), "facebookId"),
                                (data.get("gamecenterFriendsIds", []), "gamecenterId")):
                for friend_id in ids:
                    friend = account_by(member, friend_id)
                    if friend:
                        make_neighbors(account, friend)
            out_data["updateStatus"] = 0
    if flags.get("login"):
        out_flags["loginResponse"] = 1
        ids = [data.get(m, "") for m in ("udid", "facebookId", "gamecenterId")]
        if not any(isinstance(i, str) and i for i in ids):
            out_data["loginStatus"] = 2
        else:
            account = (account_by_udid(udid) or account_by("facebookId", data.get("facebookId"))
                       or account_by("gamecenterId", data.get("gamecenterId")))
            if not account:
                out_data["loginStatus"] = 1
            else:
                out_data["loginStatus"] = 0
                out_data["loginUsername"] = account["username"]
                if account["udid"] != udid and account["udid"]:
                    out_flags["returnUpdateUDIDStatus"] = 1
                    out_data["newUDID"] = account["udid"]
    if flags.get("removeFriend"):
        out_flags["removeFriendResponse"] = 1
        me = account_by_udid(udid)
        name = data.get("friendUsername", "")
        if not isinstance(name, str) or not name:
            out_data["removeFriendStatus"] = 2
        elif not me:
            out_data["removeFriendStatus"] = 3
        elif name.lower() not in STATE["accounts"]:
            out_data["removeFriendStatus"] = 1
        else:
            other = STATE["accounts"][name.lower()]
            me["neighbors"] = [n for n in me["neighbors"] if n != name.lower()]
            other["neighbors"] = [n for n in other["neighbors"] if n != me["username"].lower()]
            out_data["removeFriendStatus"] = 0
    if flags.get("addFriend"):
        me = account_by_udid(udid)
        other = STATE["accounts"].get(str(data.get("friendUsername", "")).lower())
        if me and other and other is not me:
            enqueue(other["udid"], me, 5, 0)
    if flags.get("checkOtherInstalls"):
        out_flags["checkOtherInstalls"] = 1
        codes = STATE["otherInstalls"].get(udid, [])
        out_data["otherInstalls"] = [c for c in codes if c != data.get("game", GAME_CODE)]
    return reply(out_flags, out_data)


def add_device_token(record):
    if not isinstance(record, dict) or not isinstance(record.get("device"), dict):
        raise Fault(2, "bad request")
    with LOCK:
        STATE["deviceTokens"].append({"token": record["device"].get("token", ""),
                                      "game": record.get("game", "")})
    return reply()


def get_server_time():
    return reply({"returnServerTime": 1}, {"serverTime": time.time()})


# --- For tests -------------------------------------------------------------------------------

def stand_in_state():
    with LOCK:
        return json_safe(STATE)


def json_safe(value):
    """The state as XML-RPC carries it: no None, and bytes as bytes."""
    if isinstance(value, dict):
        return {str(k): json_safe(v) for k, v in value.items()}
    if isinstance(value, list):
        return [json_safe(v) for v in value]
    return value


def stand_in_seed(state):
    """Adds players ({"accounts": [{"username": ..., "udid": ..., ...}]}), queued messages
    ({"messages": [{"to": udid, "from": name, "giftType": t, "giftValue": v}]}), featured
    players, neighbours ([[name, name]]), guest-book entries ({"guestbook": [{"to": name,
    "from": name, "body": text}]}, both players known), other installs and game statistics."""
    with LOCK:
        for record in state.get("accounts", []):
            account = new_account(record["username"], record.get("udid", ""))
            for key, value in record.items():
                if key in account and key != "neighbors":
                    account[key] = value.data if hasattr(value, "data") else value
            STATE["accounts"][record["username"].lower()] = account
        for a, b in state.get("neighbors", []):
            make_neighbors(STATE["accounts"][a.lower()], STATE["accounts"][b.lower()])
        for message in state.get("messages", []):
            sender = STATE["accounts"].get(str(message.get("from", "")).lower())
            enqueue(message["to"], sender, message["giftType"], message.get("giftValue", 0))
        for entry in state.get("guestbook", []):
            owner = STATE["accounts"][str(entry["to"]).lower()]
            post_guestbook(STATE["accounts"][str(entry["from"]).lower()],
                           {"udid": owner["udid"], "body": entry["body"]})
        STATE["featured"] += [n.lower() for n in state.get("featured", [])]
        STATE["gameStats"].update(state.get("gameStats", {}))
        for udid, codes in state.get("otherInstalls", {}).items():
            STATE["otherInstalls"][udid] = list(codes)
    return True


def seed_with_switch(name):
    """The seed of a stand-in built on this one that also turns its switch `name` on or off
    ({name: true/false}), then seeds as this one does."""
    plain = stand_in_seed

    def seed(state):
        if name in state:
            with LOCK:
                STATE[name] = bool(state[name])
        return plain(state)
    return seed


# --- Serving ---------------------------------------------------------------------------------

class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/", "/RPC2")

    def log_message(self, format, *args):
        pass


class Server(socketserver.ThreadingMixIn, SimpleXMLRPCServer):
    daemon_threads = True


def main():
    args = sys.argv[1:]
    port = 0
    if "--port" in args:
        at = args.index("--port")
        port = int(args[at + 1])
        del args[at:at + 2]
    folder = args[0] if args else None
    server = Server(("127.0.0.1", port), requestHandler=Handler, allow_none=False,
                    logRequests=False, use_builtin_types=True)
    if folder:
        state_file = os.path.join(folder, "state.json")
        if os.path.exists(state_file):
            with open(state_file) as f:
                stand_in_seed(json.load(f))
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        if os.path.exists(cert) and os.path.exists(key):
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
            server.socket = context.wrap_socket(server.socket, server_side=True)
    server.register_function(fashion_quor_connect, "fashionQuorConnect")
    server.register_function(quor_connect, "quorConnect")
    server.register_function(add_device_token, "addDeviceToken")
    server.register_function(get_server_time, "getServerTime")
    server.register_function(stand_in_state, "standInState")
    server.register_function(stand_in_seed, "standInSeed")
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if port:
        threading.Event().wait()
    else:
        sys.stdin.read()  # until the test closes our input
    server.shutdown()


if __name__ == "__main__":
    main()
