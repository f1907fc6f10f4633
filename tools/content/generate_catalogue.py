#!/usr/bin/env python3
"""Writes the game's catalogue lists and default settings into content/.

The lists are authored here as tables so that prices, levels and production
times stay balanced against each other; the generated XML property lists are
what the game reads (and what content updates replace). Run it after changing
a table and commit both:

    python3 tools/content/generate_catalogue.py
"""

import os
import plistlib
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

OCCASIONS = ["casual", "sport", "formal", "glamour", "other"]
COLORS = ["blue", "black", "orange", "yellow", "green", "red", "purple", "white", "pink",
          "brown", "gray"]


def write(name, value):
    path = os.path.join(CONTENT, name)
    with open(path, "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_XML, sort_keys=True)


# ---------------------------------------------------------------------------
# Placeable items


def item(id_, name, class_name, category, level, coins=0, gems=0, desc="", **extra):
    rec = {
        "id": id_,
        "name": name,
        "className": class_name,
        "category": category,
        "unlockLevel": level,
        "priceCoins": coins,
        "priceGems": gems,
        "objectDescription": desc or f"{name}. A fine addition to any boutique.",
        "shopDescription": extra.pop("shop", name),
    }
    rec.update(extra)
    return rec


def priced(rows, category, class_name=None, blurb=""):
    """Records of a table whose rows are (id, name, level, coins, gems[, className]); the
    blurb, when given, describes each one with "{}" standing for its name."""
    out = []
    for id_, name, lvl, coins, gems, *cls in rows:
        out.append(item(id_, name, cls[0] if cls else class_name, category, lvl, coins, gems,
                        blurb.format(name) if blurb else ""))
    return out


def items():
    out = []
    # Tables and stands hold shoes and accessories; racks hold clothes.
    tables = [
        (20000, "Display Table", 1, 300, 0),
        (20001, "Round Table", 2, 900, 0),
        (20002, "Glass Stand", 4, 2200, 0),
        (20003, "Shoe Shelf", 6, 3800, 0),
        (20004, "Marble Table", 9, 6500, 0),
        (20005, "Jewellery Case", 12, 9800, 0),
        (20006, "Velvet Podium", 16, 0, 12),
        (20007, "Crystal Showcase", 21, 21000, 0),
    ]
    out += priced(tables, "tables", "Container",
                  "{}: shows shoes and accessories to your customers.")
    out.append(item(23001, "Perfume Counter", "PerfumeStand", "tables", 20, 15000, 0,
                    "Perfume Counter: sells the perfumes of your perfume machines.",
                    merchClass="perfume"))
    out.append(item(23002, "Golden Perfume Counter", "PerfumeStand", "tables", 25, 0, 18,
                    merchClass="perfume"))
    racks = [
        (19001, "Basic Rack", 1, 150, 0),
        (19002, "Wooden Rack", 2, 700, 0),
        (19003, "Chrome Rack", 3, 1500, 0),
        (19004, "Round Rack", 5, 2600, 0),
        (19005, "Designer Rack", 8, 5200, 0),
        (19006, "Boutique Rack", 11, 8400, 0),
        (19007, "Gilded Rack", 14, 0, 10),
        (19008, "Runway Rack", 18, 16500, 0),
        (19009, "Royal Rack", 24, 0, 22),
    ]
    out += priced(racks, "racks", "Rack", "{}: hangs clothes where customers can reach them.")
    mirrors = [
        (25005, "Standing Mirror", 1, 400, 0, "Mirror"),
        (25001, "Oval Mirror", 3, 1200, 0, "Mirror"),
        (25002, "Wall Mirror", 5, 1800, 0, "WallMirror"),
        (25003, "Triple Mirror", 10, 6000, 0, "Mirror"),
        (25004, "Golden Mirror", 17, 0, 9, "Mirror"),
    ]
    out += priced(mirrors, "mirrors", blurb="{}: customers try shoes and accessories here.")
    rooms = [
        (32003, "Changing Room", 1, 800, 0),
        (32001, "Curtain Booth", 4, 2400, 0),
        (32002, "Deluxe Changing Room", 13, 9000, 0),
        (32004, "Velvet Changing Room", 19, 0, 14),
    ]
    out += priced(rooms, "try", "ChangingRoom", "{}: customers try clothes on in private.")
    out.append(item(36000, "Staircase", "Stairs", "stairs", 7, 12000, 0,
                    "Staircase: takes customers to your upper floors."))
    out.append(item(36001, "Spiral Staircase", "Stairs", "stairs", 15, 0, 15,
                    "Spiral Staircase: an elegant way up for your customers."))
    out.append(item(37001, "Glass Elevator", "Elevator", "elevators", 18, 0, 25,
                    "Glass Elevator: serves every floor of your store."))
    out.append(item(37002, "Classic Elevator", "Elevator", "elevators", 12, 30000, 0,
                    "Classic Elevator: serves every floor of your store."))
    # Machines: one per merchandise class from the first levels, faster ones later.
    machines = [
        (31001, "Clothing Machine", "top", 1, 1000, 0, 0.08, 1.0, 0),
        (31002, "Shoe Machine", "shoes", 1, 1200, 0, 0.08, 1.0, 0),
        (31008, "Accessories Machine", "accessories", 1, 1400, 0, 0.08, 1.0, 0),
        (31003, "Trousers Machine", "bottom", 2, 1600, 0, 0.08, 1.0, 0),
        (31004, "Speedy Clothing Machine", "top", 9, 9000, 0, 0.05, 0.8, 0),
        (31005, "Speedy Shoe Machine", "shoes", 11, 11000, 0, 0.05, 0.8, 0),
        (31006, "Speedy Trousers Machine", "bottom", 13, 12500, 0, 0.05, 0.8, 0),
        (31009, "Jewellery Workbench", "accessories", 15, 14000, 0, 0.05, 0.8, 0),
        (31010, "Golden Sewing Machine", "top", 16, 0, 30, 0.02, 0.7, 1.5),
        (31018, "Perfume Machine", "perfume", 20, 18000, 0, 0.06, 1.0, 0),
        (31019, "Perfume Laboratory", "perfume", 26, 0, 35, 0.03, 0.75, 1.25),
    ]
    for id_, name, cls, lvl, coins, gems, fail, speed, boost in machines:
        extra = {"merchClass": cls, "failureFactor": fail, "timeReduceFactor": speed}
        if boost:
            extra["quantityBoost"] = boost
        out.append(item(id_, name, "Machine", "machines", lvl, coins, gems,
                        f"{name}: produces {cls} merchandise for your racks and tables.",
                        **extra))
    sellers = [
        (51001, "Shop Assistant Anna", 6, 5000, 0),
        (51002, "Shop Assistant Lea", 10, 8000, 0),
        (51003, "Shop Assistant Marco", 14, 0, 12),
        (51004, "Shop Assistant Sofia", 22, 0, 20),
    ]
    out += priced(sellers, "sellers", "Seller", "{}: brings customers the pieces they look for.")
    cashiers = [
        (30001, "Cash Register", 1, 500, 0, 0.0, "cashiers"),
        (30002, "Modern Cash Register", 8, 5500, 0, 0.0, "cashiers"),
        (30005, "Lucky Cash Register", 10, 0, 15, 0.05, "saleBooster"),
        (30006, "Golden Cash Register", 20, 0, 30, 0.1, "saleBooster"),
    ]
    for id_, name, lvl, coins, gems, boost, cat in cashiers:
        extra = {"saleBoost": boost} if boost else {}
        out.append(item(id_, name, "Cashier", cat, lvl, coins, gems,
                        f"{name}: customers pay here." +
                        (f" Every sale earns {int(boost * 100)}% more." if boost else ""),
                        **extra))
    out.append(item(33001, "Catwalk", "Catwalk", "catwalks", 5, 8000, 0,
                    "Catwalk: hold fashion shows for coins and experience.",
                    fashionShowPeriodSeconds=3600))
    out.append(item(33002, "Grand Catwalk", "Catwalk", "catwalks", 15, 0, 20,
                    "Grand Catwalk: fashion shows come round more often.",
                    fashionShowPeriodSeconds=2400))
    windows = [
        (27013, "Shop Window", 1, 300, 0), (27001, "Arched Window", 3, 900, 0),
        (27002, "Round Window", 6, 1800, 0), (27003, "Bay Window", 11, 3500, 0),
        (27004, "Stained Window", 17, 6200, 0),
    ]
    out += priced(windows, "windows", "WallItem", "{}: lets light into your boutique.")
    doors = [(26001, "Glass Door", 1, 400, 0), (26002, "Wooden Door", 4, 1500, 0),
             (26003, "Revolving Door", 12, 7000, 0)]
    out += priced(doors, "doors", "Doors", "{}: customers come in and leave through it.")
    furniture = [
        (22001, "Armchair", 2, 600, 0, "Item"),
        (22002, "Sofa", 4, 1400, 0, "Item"),
        (22003, "Coffee Table", 5, 1100, 0, "Item"),
        (22004, "Bookshelf", 7, 2100, 0, "Item"),
        (22005, "Folding Screen", 8, 1700, 0, "Divider"),
        (22006, "Chaise Longue", 12, 0, 4, "Item"),
        (22020, "Velvet Pouf", 6, 0, 5, "Item"),
        (22021, "Vintage Wardrobe", 14, 0, 6, "Item"),
        (22030, "Chandelier Lamp", 16, 0, 8, "Item"),
        (22035, "Crystal Chandelier", 19, 0, 10, "Item"),
        (22036, "Bamboo Partition", 10, 2600, 0, "Divider"),
    ]
    out += priced(furniture, "furniture")
    misc = [
        (22025, "Potted Palm", 2, 250, 0, "Item"),
        (22040, "Fern", 3, 300, 0, "Item"),
        (22041, "Flower Pot", 5, 450, 0, "Item"),
        (22042, "Orchid", 9, 0, 3, "Item"),
        (22093, "Bonsai", 13, 0, 4, "Item"),
        (22094, "Lemon Tree", 18, 0, 6, "Item"),
        (22050, "Fashion Poster", 3, 350, 0, "WallItem"),
        (22051, "Framed Sketch", 7, 900, 0, "WallItem"),
        (22052, "Neon Sign", 11, 0, 7, "WallItem"),
        (22060, "Mannequin", 6, 1300, 0, "Item"),
        (22061, "Golden Mannequin", 15, 0, 9, "Item"),
        (22070, "Fountain", 20, 0, 12, "Item"),
    ]
    out += priced(misc, "misc")
    out.append(item(21001, "Boutique Cat", "Pet", "pets", 7, 0, 10,
                    "Boutique Cat: cuddle it once an hour for experience.",
                    extraXP=5, extraXPPeriod=3600))
    out.append(item(21002, "Poodle", "Pet", "pets", 13, 0, 16,
                    "Poodle: cuddle it once an hour for experience.",
                    extraXP=10, extraXPPeriod=3600))
    out.append(item(34001, "Rose Freshener", "AirFreshener", "airFreshener", 9, 4500, 0,
                    "Rose Freshener: customers on this floor try and buy more often.",
                    airFreshenerTryChanceAdd=0.05, airFreshenerBuyChanceAdd=0.03))
    out.append(item(34002, "Vanilla Freshener", "AirFreshener", "airFreshener", 17, 0, 12,
                    "Vanilla Freshener: customers on this floor try and buy more often.",
                    airFreshenerTryChanceAdd=0.1, airFreshenerBuyChanceAdd=0.06))
    # Gift packages (opened into a gift of their size), chests and mystery boxes
    # (opened into a mystery item of their size).
    for size, (name, gems) in enumerate([("Small Gift", 5), ("Medium Gift", 10),
                                         ("Large Gift", 18)]):
        out.append(item(81000 + size, name, "Gift", "giftType", 4, 0, gems,
                        f"{name}: unwrap it for a surprise decoration.", giftSize=size))
    out.append(item(81010, "Treasure Chest", "Gift", "chests", 10, 0, 15,
                    "Treasure Chest: open it for a rare mystery item.", giftSize=2))
    for size, (name, gems) in enumerate([("Mystery Box", 8), ("Big Mystery Box", 16),
                                         ("Giant Mystery Box", 28)], start=1):
        out.append(item(82000 + size, name, "Gift", "box", 8, 0, gems,
                        f"{name}: holds one of the mystery items of its size.",
                        giftSize=size))
    gifts = [
        (84001, "Teddy Bear", 0), (84002, "Cupcake Stand", 0), (84003, "Gift Lamp", 0),
        (84011, "Snow Globe", 1), (84012, "Music Box", 1), (84013, "Silver Vase", 1),
        (84021, "Swan Statue", 2), (84022, "Golden Harp", 2), (84023, "Carousel", 2),
    ]
    for id_, name, size in gifts:
        out.append(item(id_, name, "Item", "gifts", 1, 0, 0,
                        f"{name}: a special gift decoration.", giftSize=size))
    mystery = [
        (83001, "Dancing Robot", 1), (83002, "Jukebox", 1), (83003, "Lava Lamp", 1),
        (83004, "Disco Ball", 2), (83005, "Cuckoo Clock", 2), (83006, "Magic Mirror Cat", 2),
        (83007, "Carnival Stage", 3), (83008, "Ballerina Stage", 3),
    ]
    for id_, name, size in mystery:
        out.append(item(id_, name, "MysteryItem", "mystery", 1, 0, 0,
                        f"{name}: an animated mystery item.", giftSize=size))
    # Prizes of the level challenge and of the collections: never sold.
    out.append(item(35001, "Champion Trophy", "Item", "prizes", 1, 0, 0,
                    "Champion Trophy: won in the level challenge.", isHidden=True))
    out.append(item(35002, "Diamond Trophy", "Item", "prizes", 1, 0, 0,
                    "Diamond Trophy: a prize for the best boutiques.", isHidden=True))
    out.append(item(35003, "Rose Arch", "Item", "prizes", 1, 0, 0,
                    "Rose Arch: a collection prize.", isHidden=True))
    out.append(item(35004, "Silver Swan Fountain", "Item", "prizes", 1, 0, 0,
                    "Silver Swan Fountain: a collection prize.", isHidden=True))
    # Facebook rewards: taken once while connected.
    out.append(item(22080, "Friendship Bench", "Item", "furniture", 1, 0, 0,
                    "Friendship Bench: free for connecting with Facebook.", fbLock=True))
    # Gifts between neighbours.
    for id_, name in [(98000, "Friendship Flowers"), (98001, "Lucky Clover"),
                      (98002, "Heart Balloon")]:
        out.append(item(id_, name, "Item", "neighbourGifts", 1, 0, 0,
                        f"{name}: a gift from a neighbour."))
    # The featured tab shows a few highlights.
    for rec in out:
        if rec["id"] in (19005, 31004, 22030, 33001):
            rec["isFeatured"] = True
    return out


def tiles():
    names = ["Oak Parquet", "White Marble", "Checkered Tiles", "Pink Carpet", "Slate",
             "Terracotta", "Herringbone", "Black Marble", "Mosaic", "Gold Tiles",
             "Blue Carpet", "Sandstone", "Cherry Parquet", "Pearl Tiles", "Emerald Tiles",
             "Ruby Carpet"]
    out = []
    for i, name in enumerate(names):
        lvl = 1 if i == 0 else 1 + i
        coins, gems = (0, 0) if i == 0 else ((40 * lvl, 0) if i % 4 else (0, 1))
        out.append({
            "id": 40001 + i, "name": name, "unlockLevel": lvl, "priceCoins": coins,
            "priceGems": gems, "objectDescription": f"{name} floor tile.",
            # Frames are 128 x 128 cells of the tile atlas (drawn at half size).
            "frame": {"x": 128 * (i % 8), "y": 128 * (i // 8), "width": 128, "height": 128},
        })
    return out


def walls():
    names = ["Plain Plaster", "Cream Stripes", "Rose Damask", "Mint Stripes", "Brick",
             "Blue Damask", "Wood Panels", "Gold Damask", "Lilac Flowers", "Silver Stripes"]
    out = []
    for i, name in enumerate(names):
        id_ = 45020 if i == 0 else 45059 + i  # 45060 is the default wallpaper
        lvl = 1 if i < 2 else 2 * i
        coins, gems = (0, 0) if i < 2 else ((60 * lvl, 0) if i % 3 else (0, 2))
        out.append({
            "id": id_, "name": name, "unlockLevel": lvl, "priceCoins": coins,
            "priceGems": gems, "objectDescription": f"{name} wallpaper.",
            "frame": {"x": 128 * (i % 16), "y": 0, "width": 128, "height": 512},
        })
    return out


# ---------------------------------------------------------------------------
# Merchandise

# Names by occasion and gender, one list per merchandise class: tops (class 0) and
# bottoms (class 1) come from the clothing and trousers machines and hang on racks; shoes
# (class 2) and accessories (class 3) lie on tables and are tried at mirrors. Each entry
# is (id, name) and its position in a list sets how late the piece unlocks.
PIECES = {
    ("casual", "f"): ([(10001, "Striped Tee"), (10002, "Denim Shirt"), (10010, "White Tee"),
                       (10013, "Flower Blouse")],
                      [(10101, "Denim Skirt"), (10102, "Capri Pants")],
                      [(10201, "Ballet Flats"), (10202, "Canvas Shoes")],
                      [(10301, "Sun Hat"), (10302, "Canvas Bag")]),
    ("casual", "m"): ([(10003, "Polo Shirt"), (10004, "Check Shirt"), (10030, "Hoodie")],
                      [(10103, "Chinos"), (10104, "Cargo Shorts")],
                      [(10203, "Loafers")],
                      [(10303, "Baseball Cap")]),
    ("sport", "f"): ([(10005, "Yoga Top"), (10006, "Track Jacket")],
                     [(10105, "Leggings")],
                     [(10204, "Running Shoes")],
                     [(10304, "Headband")]),
    ("sport", "m"): ([(10007, "Football Shirt"), (10008, "Windbreaker")],
                     [(10106, "Track Pants")],
                     [(10205, "Sneakers")],
                     [(10305, "Sports Watch")]),
    ("formal", "f"): ([(10011, "Silk Blouse"), (10012, "Blazer")],
                      [(10107, "Pencil Skirt"), (10108, "Pleated Trousers")],
                      [(10206, "Pumps")],
                      [(10306, "Pearl Necklace")]),
    ("formal", "m"): ([(10014, "Dress Shirt"), (10015, "Suit Jacket")],
                      [(10109, "Suit Trousers")],
                      [(10207, "Oxfords")],
                      [(10307, "Silk Tie")]),
    ("glamour", "f"): ([(10016, "Sequin Dress"), (10017, "Evening Gown")],
                       [(10110, "Satin Skirt"), (10111, "Leather Trousers")],
                       [(10208, "Stilettos"), (10209, "Crystal Sandals")],
                       [(10308, "Diamond Earrings"), (10309, "Clutch")]),
    ("glamour", "m"): ([(10018, "Velvet Tuxedo")],
                       [(10112, "Silk Trousers")],
                       [(10210, "Patent Shoes")],
                       [(10310, "Cufflinks")]),
    ("other", "f"): ([(10019, "Raincoat"), (10020, "Kimono")],
                     [(10113, "Harem Pants")],
                     [(10211, "Rain Boots")],
                     [(10311, "Umbrella")]),
    ("other", "m"): ([(10021, "Trench Coat")],
                     [(10114, "Kilt")],
                     [(10212, "Hiking Boots")],
                     [(10312, "Scarf")]),
}

PERFUMES = [(10401, "Rose Perfume", "f", 20), (10402, "Ocean Cologne", "m", 20),
            (10403, "Jasmine Perfume", "f", 23), (10404, "Cedar Cologne", "m", 25),
            (10405, "Midnight Perfume", "f", 28)]

# The level at which each occasion's first piece unlocks: every occasion has
# clothes by level 8, when customers start asking for them.
OCCASION_LEVEL = {"casual": 1, "sport": 2, "formal": 4, "glamour": 6, "other": 7}
CLASS_LEVEL_SHIFT = {0: 0, 1: 1, 2: 0, 3: 1}
CLASS_WORD = {0: "tops", 1: "bottoms", 2: "shoes", 3: "accessories"}


def merch_record(id_, name, cls_word, mtype, gender, occasions, level, colour, usage,
                 collection):
    # Balance: cost, time and income grow with the unlock level; a shipment
    # earns back about 1.7 times its cost and a little experience.
    cost = 30 + 45 * (level - 1) + (level - 1) ** 2 * 6
    pieces = 4 + level // 3
    time = int(60 * (1 + (level - 1) * 0.9) ** 1.45)
    price = max(10, round(cost * 1.7 / pieces))
    return {
        "id": id_, "name": name, "merchClass": cls_word, "type": mtype, "gender": gender,
        "occasionTypes": occasions, "unlockLevel": level, "priceCoins": cost,
        "priceGems": 0, "numPerShipment": pieces, "itemSalePrice": price,
        "xpAdded": 2 + level * 2, "productionTime": float(time), "color": colour,
        "merchUsage": usage, "collectionId": collection,
        "objectDescription": f"{name}: sews in {time // 60} min, {pieces} pieces.",
        "shopDescription": name,
    }


# Words of a name that say a colour, and the colour they say. A piece whose name says a colour
# is that colour: the show's judges count the recorded colour, and a player dressing a show
# goes by the name and the picture.
NAME_COLOURS = {"white": "white", "black": "black", "red": "red", "blue": "blue",
                "green": "green", "yellow": "yellow", "golden": "yellow", "gold": "yellow",
                "orange": "orange", "purple": "purple", "pink": "pink", "rose": "pink",
                "brown": "brown", "gray": "gray", "grey": "gray", "silver": "gray"}


def named_colour(name):
    for word in name.lower().split():
        if word in NAME_COLOURS:
            return NAME_COLOURS[word]
    return None


def merchandise():
    out = []
    colour_index = 0
    # Red Pants lead the clothing machine's casual list: the first-run tutorial
    # asks the player to sew them, and the clothing machine makes class "tops".
    out.append(merch_record(10051, "Red Pants", "tops", 1, "f", ["casual"], 1, "red",
                            ["store"], 1))
    for cls in range(4):
        mtype = 1 if cls < 2 else 0
        for (occasion, gender), by_class in PIECES.items():
            pieces = by_class[cls]
            for rank, (id_, name) in enumerate(pieces):
                level = OCCASION_LEVEL[occasion] + CLASS_LEVEL_SHIFT[cls] + 5 * rank
                if id_ in (10010, 10013):
                    level = 1  # delivered with every new game
                # The others take turns through the colours, so that every colour is sewn.
                colour = named_colour(name) or COLORS[colour_index % len(COLORS)]
                colour_index += 1
                usage = ["store"]
                if gender == "f" and cls < 3:
                    usage.append("fashionshow")  # the show model wears women's pieces
                occasions = [occasion]
                if occasion == "glamour" and rank == 0:
                    occasions.append("formal")
                collection = 1 + (id_ % 8)
                out.append(merch_record(id_, name, CLASS_WORD[cls], mtype, gender,
                                        occasions, level, colour, usage, collection))
    for id_, name, gender, level in PERFUMES:
        rec = merch_record(id_, name, "perfume", 2, gender, ["other"], level, "pink",
                           ["store"], 0)
        out.append(rec)
    # Avatar pieces: the defaults are free, the rest are bought once.
    avatar = [
        ("eyes", [16001, 16002, 16003]), ("hair", [16004, 16005, 16006, 16020, 16021]),
        ("mouth", [16007, 16011, 16012]), ("body", [16008, 16009, 16010]),
        ("bottoms", [16055, 16056, 16057, 16058]), ("tops", [16076, 16077, 16078, 16079]),
        ("shoes", [16116, 16117, 16118]), ("eyeglasses", [16130, 16131]),
        ("hats", [16140, 16141]), ("gloves", [16150]), ("earrings", [16160, 16161]),
        ("bracelets", [16170]), ("necklaces", [16180, 16181]), ("bags", [16190, 16191]),
        ("belts", [16200]), ("socks", [16210]), ("legtattoos", [16220]),
        ("armtattoos", [16230]), ("other", [16240]),
    ]
    defaults = {16001, 16004, 16007, 16008, 16055, 16076, 16116}
    class_of = {"tops": "tops", "bottoms": "bottoms", "shoes": "shoes"}
    for part, ids in avatar:
        for rank, id_ in enumerate(ids):
            free = id_ in defaults or part in ("eyes", "mouth", "body")
            coins, gems = (0, 0) if free else ((400 * (rank + 1), 0) if rank % 2 == 0
                                              else (0, 2 + rank))
            out.append({
                "id": id_, "name": f"{part.capitalize()} {rank + 1}",
                "merchClass": class_of.get(part, "accessories"), "gender": "f",
                "unlockLevel": 1, "priceCoins": coins, "priceGems": gems,
                "merchUsage": ["avatar"], "avatarPart": part,
                "color": COLORS[(id_ * 7) % len(COLORS)],
                "objectDescription": f"Avatar {part}.",
            })
    # Gifts of merchandise between neighbours.
    out.append(merch_record(99000, "Golden Scarf", "accessories", 0, "f", ["glamour"], 1,
                            "yellow", ["store"], 0))
    out.append(merch_record(99001, "Lucky Socks", "shoes", 0, "m", ["casual"], 1, "green",
                            ["store"], 0))
    return out


def categories():
    names = ["Summer Breeze", "City Lights", "Garden Party", "Winter Tale", "Ocean Blue",
             "Golden Age", "Velvet Night", "Paris Chic"]
    return [{"id": i + 1, "name": n, "unlockLevel": 1 + 3 * i, "priceCoins": 0,
             "priceGems": 0, "shippingTime": 3600 * (i + 1),
             "objectDescription": f"The {n} collection."} for i, n in enumerate(names)]


# ---------------------------------------------------------------------------
# Other lists


def customers():
    looks = [(50002, "Emma", "f", "casual"), (50003, "Noah", "m", "sport"),
             (50004, "Olivia", "f", "glamour"), (50005, "Liam", "m", "formal"),
             (50006, "Ava", "f", "formal"), (50007, "Lucas", "m", "other")]
    return [{"id": i, "name": n, "gender": g, "occasionType": o} for i, n, g, o in looks]


def invitations():
    kinds = [(1, "Casual Show", 1, 5), (2, "Gala Night", 2, 3), (3, "Sport Parade", 3, 5),
             (4, "Charity Ball", 4, 2)]
    return [{"id": i, "name": n, "type": t, "dailyCount": c} for i, n, t, c in kinds]


def themes():
    rows = [
        (1, "Day at the Beach", ["casual"]), (2, "Marathon Morning", ["sport"]),
        (3, "Business Lunch", ["formal"]), (4, "Red Carpet", ["glamour"]),
        (5, "Rainy Day", ["other"]), (6, "Picnic in the Park", ["casual", "sport"]),
        (7, "Opera Premiere", ["formal", "glamour"]), (8, "Weekend Brunch", ["casual"]),
        (9, "Tennis Club", ["sport", "casual"]), (10, "Royal Wedding", ["formal", "glamour"]),
        (11, "Festival Fever", ["other", "casual"]), (12, "New Year's Eve", ["glamour"]),
    ]
    return [{"id": i, "title": t, "occasionTypes": o} for i, t, o in rows]


def comments():
    texts = {
        (0, 0): ["Where is the rest of the outfit?", "Did you forget something?",
                 "An empty runway is not a show!"],
        (1, 3): ["That was... brave.", "Nothing goes together here.",
                 "Let's pretend this never happened."],
        (4, 5): ["Not bad, but not memorable.", "The colours fight each other.",
                 "It needs a little more thought."],
        (6, 7): ["A solid outfit!", "I like where this is going.",
                 "Nice choice for the occasion."],
        (8, 9): ["Stunning combination!", "The audience loved it!",
                 "Very elegant, well done."],
        (10, 10): ["Perfection!", "This is the look of the season!",
                   "I have no words. Pure style!"],
    }
    out = []
    for (lo, hi), lines in texts.items():
        for text in lines:
            out.append({"minGrade": lo, "maxGrade": hi, "text": text})
    return out


def updates():
    rows = [(5, 1, 1, "Catwalks unlocked! Hold fashion shows for coins and experience."),
            (7, 1, 2, "Stairs unlocked! Open your upper floors."),
            (10, 2, 3, "Sale boosters are here: every sale earns more."),
            (20, 1, 4, "Perfumes unlocked! Sew perfumes and sell them on counters.")]
    return [{"level": l, "type": t, "updateId": u, "desc": d} for l, t, u, d in rows]


def expansions():
    # Each size has a coin record (with requirements) and a gem record.
    sizes = [(8, 10, 2, 0, 5000, 5), (10, 12, 4, 0, 12000, 10), (12, 14, 6, 1, 25000, 15),
             (14, 16, 9, 2, 45000, 20), (16, 18, 12, 3, 75000, 30),
             (18, 22, 15, 4, 120000, 40), (20, 24, 18, 5, 180000, 55),
             (22, 26, 22, 6, 260000, 70), (24, 28, 26, 8, 360000, 90)]
    out = []
    for n, (w, h, lvl, friends, coins, gems) in enumerate(sizes):
        base = {"name": f"Expand to {w}x{h}", "size_x": w, "size_y": h,
                "objectDescription": f"Enlarge every floor of the store to {w}x{h} tiles."}
        out.append(dict(base, id=70001 + n, minimumLevel=lvl, numOfFriends=friends,
                        priceCoins=coins, priceGems=0, unlockLevel=lvl))
        out.append(dict(base, id=70101 + n, minimumLevel=1, numOfFriends=0,
                        priceCoins=0, priceGems=gems, unlockLevel=1))
    return out


def objective(text, action, obj, quantity=1, otype=0):
    return {"objectiveText": text, "action": action, "object": obj, "quantity": quantity,
            "objectiveType": otype}


def quest(qid, group, level, title, objs, xp, coins=0, gems=0, item_=0, desc="", end="", skip=0):
    return {
        "questId": qid, "questGroup": group, "unlockLevel": level, "title": title,
        "objectives": objs, "rewardXp": xp, "rewardCoins": coins, "rewardDiamonds": gems,
        "rewardItem": item_, "skipPrice": skip or max(2, level // 2 + len(objs)),
        "questDescription": desc or f"{title}: complete every task to earn the reward.",
        "questEndText": end or "Well done! Collect your reward.",
    }


def quests():
    Q = []
    # Group 0: building the boutique.
    Q += [
        quest(1, 0, 1, "A Place to Shop", [objective("Buy a rack", 1, 1, 1, 1)], 10, 200),
        quest(3, 0, 2, "Dress the Floor",
              [objective("Buy a table", 1, 2), objective("Buy a mirror", 1, 6)], 15, 300),
        quest(4, 0, 3, "Fresh Floors",
              [objective("Buy 4 floor tiles", 1, 5, 4), objective("Buy a wallpaper", 1, 16)],
              20, 400),
        quest(5, 0, 4, "More Room",
              [objective("Expand your store", 6, 26, 1, 1)], 30, 500),
        quest(6, 0, 5, "Runway Ready", [objective("Buy a catwalk", 1, 4)], 35, 800),
        quest(7, 0, 6, "A Helping Hand", [objective("Hire a shop assistant", 1, 14)], 40, 900),
        quest(8, 0, 7, "Going Up",
              [objective("Buy a staircase", 1, 36000), objective("Open a new floor", 6, 17, 1, 1)],
              60, 1500),
        quest(9, 0, 8, "Cozy Corner",
              [objective("Buy 2 pieces of furniture", 1, 13, 2),
               objective("Buy a plant", 1, 15)], 60, 1200),
        quest(10, 0, 9, "Sweet Smell", [objective("Buy an air freshener", 1, 34001)], 70, 1500),
        quest(11, 0, 10, "Big Spender", [objective("Buy a Lucky Cash Register", 1, 30005)], 80,
              2000),
        quest(12, 0, 11, "Bigger and Better", [objective("Expand to 12x14", 6, 26, 12, 1)],
              100, 2500),
        # Opens with the park store, which the city map sells from level 20; it keeps the skip
        # price it had when it opened earlier.
        quest(13, 0, 20, "Second Store", [objective("Buy a second store", 6, 25, 1, 1)],
              150, 5000, 5, skip=7),
        quest(14, 0, 14, "Full Service",
              [objective("Buy 2 changing rooms", 1, 11, 2), objective("Buy 2 racks", 1, 1, 2)],
              120, 3000),
        quest(15, 0, 16, "Tidy Up", [objective("Put an item in storage", 11, -1)], 80, 2000),
        quest(16, 0, 18, "Grand Boutique", [objective("Expand to 18x22", 6, 26, 18, 1)],
              250, 8000, 5),
        quest(17, 0, 21, "Perfume Corner", [objective("Buy a perfume counter", 1, 23)],
              200, 6000),
        quest(18, 0, 26, "Empire", [objective("Expand to 24x28", 6, 26, 24, 1)], 500, 20000, 10),
    ]
    # Group 1: sewing and selling.
    Q += [
        quest(20, 1, 1, "First Fashions", [objective("Display Red Pants", 3, 10051)], 10, 150),
        quest(21, 1, 2, "Shoe Business",
              [objective("Display Running Shoes", 3, 10204), objective("Display shoes", 3, 18, 2)],
              15, 250),
        quest(22, 1, 3, "Accessorize", [objective("Display accessories", 3, 19, 2)], 20, 300),
        quest(23, 1, 4, "Busy Machines", [objective("Own 4 machines", 1, 7, 4, 1)], 30, 500),
        quest(24, 1, 5, "Sporty Look",
              [objective("Display Yoga Tops", 3, 10005), objective("Display Track Pants", 3, 10106)],
              35, 700),
        quest(25, 1, 6, "Office Style",
              [objective("Display Silk Blouses", 3, 10011), objective("Display Oxfords", 3, 10207)],
              45, 900),
        quest(26, 1, 8, "Night Out", [objective("Display Sequin Dresses", 3, 10016)], 60, 1200),
        quest(27, 1, 9, "Speed Sewing", [objective("Buy a speedy clothing machine", 1, 31004)],
              70, 1500),
        quest(28, 1, 10, "Rainy Season",
              [objective("Display Raincoats", 3, 10019), objective("Display Rain Boots", 3, 10211)],
              80, 1800),
        quest(29, 1, 12, "Clothes Galore", [objective("Display 10 clothes", 3, 20, 10)],
              100, 2500),
        quest(30, 1, 15, "Sparkle", [objective("Buy an accessories machine", 1, 9)], 120, 3000),
        quest(31, 1, 17, "Glamour Queen",
              [objective("Display Evening Gowns", 3, 10017), objective("Display Stilettos", 3, 10208)],
              150, 4000),
        quest(32, 1, 20, "Scent of Success",
              [objective("Buy a perfume machine", 1, 24), objective("Display Rose Perfume", 3, 10401)],
              220, 6000, 5),
        quest(33, 1, 24, "Master Tailor", [objective("Display 25 fashions", 3, -1, 25)],
              300, 9000),
        quest(37, 1, 11, "Bottoms Up", [objective("Display 6 trousers or skirts", 3, 20, 6)],
              90, 2200),
    ]
    # Group 2: friends and neighbours.
    Q += [
        quest(133, 2, 3, "Join the Community", [objective("Log in to your account", 15, -1)],
              30, 500, 2),
        quest(40, 2, 4, "Make Friends", [objective("Get 2 neighbours", 16, -1, 2)], 30, 600),
        quest(41, 2, 5, "Say Hello", [objective("Visit a neighbour", 8, -1)], 25, 500),
        quest(42, 2, 6, "Show Some Love", [objective("Like a neighbour's item", 18, -1, 3)],
              30, 700),
        quest(43, 2, 8, "Invited!", [objective("Receive a Casual Show invitation", 17, 1, 1, 1)],
              40, 900),
        quest(44, 2, 10, "Popular", [objective("Get 5 neighbours", 16, -1, 5)], 60, 1500, 3),
        quest(45, 2, 12, "Gala Guest", [objective("Receive a Gala Night invitation", 17, 2, 1, 1)],
              70, 1800),
        quest(46, 2, 15, "Good Neighbour",
              [objective("Visit 3 neighbours", 8, -1, 3), objective("Like 5 items", 18, -1, 5)],
              90, 2500),
        quest(48, 2, 18, "Social Butterfly",
              [objective("Get 10 neighbours", 16, -1, 10), objective("Visit 5 neighbours", 8, -1, 5),
               objective("Receive a Charity Ball invitation", 17, 4, 1, 1)], 150, 5000, 5),
    ]
    # Group 3: style, shows and the avatar.
    Q += [
        quest(2, 3, 2, "Make It Yours",
              [objective("Name your boutique", 9, -1), objective("Change your avatar", 12, -1)],
              20, 300),
        quest(50, 3, 3, "City Explorer", [objective("Open the city map", 13, -1)], 15, 200),
        quest(51, 3, 5, "Lights, Camera!", [objective("Hold a fashion show", 4, -1)], 30, 700),
        quest(52, 3, 7, "Pet Lover", [objective("Adopt the boutique cat", 1, 21001)], 40, 900),
        quest(53, 3, 9, "Show Season", [objective("Hold 3 fashion shows", 4, -1, 3)], 60, 1400),
        quest(54, 3, 11, "Window Shopping",
              [objective("Buy 2 windows", 1, 3, 2), objective("Buy a wall decoration", 1, 22050)],
              70, 1700),
        quest(55, 3, 13, "Mannequin Magic", [objective("Buy a mannequin", 1, 22060)], 80, 2000),
        quest(56, 3, 16, "Show Stopper", [objective("Hold 10 fashion shows", 4, -1, 10)],
              160, 4500, 5),
        quest(57, 3, 19, "Chandelier Dreams", [objective("Buy a crystal chandelier", 1, 22035)],
              180, 5000),
        quest(58, 3, 22, "Fashion Icon", [objective("Hold 20 fashion shows", 4, -1, 20)],
              300, 8000, 8, 35003),
    ]
    return Q


def parameters():
    groups = [
        (1, 4, 6, 0.2, 3, [88001, 88002, 88003], [35003]),
        (2, 8, 10, 0.15, 4, [88011, 88012, 88013], [35004, 35003]),
        (3, 12, 14, 0.12, 5, [88021, 88022, 88023], [35002]),
        (4, 16, 18, 0.1, 6, [88031, 88032, 88033, 88034], [35004]),
    ]
    return {
        "zombieMultiplicator": 0.8,
        "minglerMultiplicator": 1.0,
        "spenderMultiplicator": 1.2,
        "whaleMultiplicator": 1.5,
        "soldItemsBoost": 1.05,
        "customerTimeInterval": 6.0,
        "rewardItemDuration": 600,
        "rewardGroups": [
            {"groupId": g, "unlockLevel": u, "collectPossibleLevel": c, "chance": ch,
             "priceGems": p, "requirements": r, "rewards": w}
            for g, u, c, ch, p, r, w in groups
        ],
    }


def settings():
    return {
        "kSortingType": 1,
        "kIgnoreFriendsRequirement": 0,
        "alwaysCheckForUpdates": False,
        "chartBoostDelay": 300,
        "mysteryStartLevel": 8,
        "isCrossPromotionEnabled": False,
        "activeCrossPromotions": [True, True, False],
        "kOfferWallMinLevel": 6,
        "kReportQuorEvents": True,
        # Read by the offer scheduler under these names.
        "_offers_inAppOfferHasPriority": False,
        "_offers_offerFetchPeriodHours": 24,
        "_offers_daysToFirstInAppOffer": 2,
        "_offers_offerShowPeriodHours": 24,
        "_offers_offerHoursPerPeriod": 6,
        "_offers_resetFlowAfterNormalPurchase": True,
    }


# ---------------------------------------------------------------------------
# Sprite profiles and the art they name
#
# Every profile reads one sheet whose frames are numbered ("item<id>_<n>.png"), so the
# asset generator can draw it from a single manifest line; the named frame lists pick
# their numbers through "directions".

MANIFEST_BEGIN = "## Catalogue art: written by tools/content/generate_catalogue.py, edit the script."
MANIFEST_END = "## End of catalogue art."


def frame_list(prefix, numbers):
    return {"format": prefix + "_%@.png", "directions": [str(n) for n in numbers]}


def footprint(rec):
    cls, cat = rec["className"], rec["category"]
    if cls in ("Rack", "Catwalk", "Elevator") or cat == "furniture" and rec["id"] % 3 == 0:
        return (2, 1)
    if cls == "Stairs":
        return (2, 3)
    return (1, 1)


# Character frames: n0/n1 walk, n2/n3 carry, n4/n5 climb, n6 thinking, n8/n9 die, for the
# four directions n = "", 1, 2, 3 (so direction 0 uses frames 0 to 9).
# People are drawn from figure.svg's parts in their own colours: customers in the clothes of
# their occasion, the shop assistants in the boutique's plum uniform.
FIGURE_ART = {
    50002: "skin=#f2c9a8 hair=#7a4a30 style=long top=mint bottom=sky cut=skirt",
    50003: "skin=#c98e62 hair=#2e2024 style=short top=teal bottom=#4a5a78 cut=trousers "
           "legs=#4a5a78 shoes=#f4f0fa",
    50004: "skin=#f6d8c0 hair=#e8c060 style=long top=#c0408a bottom=#c0408a cut=skirt shoes=gold",
    50005: "skin=#e8b890 hair=#5a3a2a style=short top=#f4f0fa bottom=#3a3a4a cut=trousers "
           "legs=#3a3a4a shoes=ink",
    50006: "skin=#8a5a3c hair=#1e1418 style=long top=#3a3a4a bottom=#3a3a4a cut=skirt legs=#8a5a3c "
           "shoes=coral",
    50007: "skin=#f2c9a8 hair=#b05a30 style=short top=gold bottom=#6a7a5a cut=trousers "
           "legs=#6a7a5a shoes=#7a4a30",
    51001: "skin=#f2c9a8 hair=#7a4a30 style=long top=plum bottom=ink cut=skirt",
    51002: "skin=#c98e62 hair=#2e2024 style=long top=plum bottom=ink cut=skirt",
    51003: "skin=#e8b890 hair=#3a2a20 style=short top=plum bottom=ink cut=trousers legs=ink",
    51004: "skin=#f6d8c0 hair=#e8c060 style=long top=plum bottom=ink cut=skirt",
}


# Everything drawn on the store floor comes in one file at double density: the floor counts
# its tiles in the double-size art's pixels on every screen but the retina ones, which read
# the same file at half its pixels.
FLOOR_DENSITY = " density=2"


def character_profile(name):
    prefix = name
    def anim(order):
        return {"format": prefix + "_%@%d.png", "directions": ["", "1", "2", "3"],
                "frameCount": 2, "frameOrder": order, "delay": 0.12}
    return {
        "spritesheets": [name + ".plist"],
        "sprites": {"standing": frame_list(prefix, [0, 10, 20, 30]),
                    "carry": frame_list(prefix, [2, 12, 22, 32]),
                    "thinking": frame_list(prefix, [6, 16, 26, 36]),
                    "climbing": frame_list(prefix, [4, 14, 24, 34])},
        "animations": {"walk": anim([0, 1]), "carry": anim([2, 3]), "climb": anim([4, 5]),
                       "die": anim([8, 9])},
    }, (f"sheet {name}.plist frames={prefix}_{{0..39}}.png frame=40x80 art=figure/person poses=10 "
        f"origin=bottom {FIGURE_ART[int(name[4:])]}{FLOOR_DENSITY}")


# Wall items hang on the wall behind their tile: the left wall for odd directions, the right
# one (mirrored) for even ones. Unlifted, a one-tile-deep picture stands 32 below the tile's
# middle; the wall meets the floor 8 above that middle and half a tile width aside, so the
# offset moves the picture onto its stretch of wall. Doors reach down to the floor, mirrors
# a little above it, windows and decorations hang at eye height.
WALL_CLASSES = ("WallItem", "WallMirror", "Doors")
WALL_LIFT = {"Doors": 0, "WallMirror": 16}
WALL_LIFT_DEFAULT = 48


def wall_offset(cls):
    return {"offsetX": -16, "offsetY": 32 + 8 + WALL_LIFT.get(cls, WALL_LIFT_DEFAULT)}


# Air fresheners puff: a few frames of the picture and a cloud of particles in their scent's
# colour, drawn with the shared spark picture.
PUFF_COLOURS = {34001: (1.0, 0.6, 0.75), 34002: (1.0, 0.92, 0.7)}


def puff_particles(id_):
    red, green, blue = PUFF_COLOURS.get(id_, (1.0, 1.0, 1.0))
    puff = {"maxParticles": 30, "particleLifespan": 1.6, "particleLifespanVariance": 0.3,
            "duration": 0.8, "angle": 90.0, "angleVariance": 40.0, "speed": 35.0,
            "speedVariance": 15.0, "gravityy": 20.0, "sourcePositionVariancex": 10.0,
            "sourcePositionVariancey": 4.0, "startParticleSize": 12.0,
            "finishParticleSize": 4.0, "textureFileName": "particle_spark.png"}
    for prefix, alpha in (("startColor", 1.0), ("finishColor", 0.0)):
        puff.update({prefix + "Red": red, prefix + "Green": green, prefix + "Blue": blue,
                     prefix + "Alpha": alpha})
    return puff


# The drawing of each object: its part in content/art (furniture.svg stands on the floor,
# wall.svg hangs on the wall) and the colours that set it apart from its siblings.
ART = {
    20000: "furniture/table cloth=rose", 20001: "furniture/table cloth=mint wood=#d9b48a",
    20002: "furniture/case wood=#e8e4ea", 20003: "furniture/shelf", 20004:
    "furniture/table cloth=cream wood=#e8e4ea", 20005: "furniture/case wood=plum",
    20006: "furniture/podium cloth=plum wood=gold", 20007: "furniture/case wood=gold",
    23001: "furniture/perfume cloth=lilac trim=rose", 23002: "furniture/perfume wood=gold cloth=rose",
    19001: "furniture/rack metal=#c9c4d0", 19002: "furniture/rack metal=#c89a6a",
    19003: "furniture/rack metal=#dfe3ea", 19004: "furniture/rack metal=teal",
    19005: "furniture/rack metal=rose", 19006: "furniture/rack metal=plum",
    19007: "furniture/rack metal=gold", 19008: "furniture/rack metal=coral",
    19009: "furniture/rack metal=lilac",
    25005: "furniture/mirror", 25001: "furniture/mirror wood=gold", 25002: "wall/wallmirror base=0",
    25003: "furniture/triplemirror", 25004: "furniture/mirror wood=gold glass=#f6e7b8",
    32003: "furniture/room cloth=rose", 32001: "furniture/room cloth=teal",
    32002: "furniture/room cloth=plum wood=gold", 32004: "furniture/room cloth=#b0406a wood=gold",
    36000: "furniture/stairs", 36001: "furniture/stairs wood=#e8e4ea metal=gold",
    37001: "furniture/elevator", 37002: "furniture/elevator metal=gold glass=#f6e7b8",
    30001: "furniture/cashdesk", 30002: "furniture/cashdesk wood=#e8e4ea trim=sky",
    30005: "furniture/cashdesk trim=mint", 30006: "furniture/cashdesk wood=gold trim=rose",
    33001: "furniture/catwalk", 33002: "furniture/catwalk wood=plum cloth=gold",
    27013: "wall/window", 27001: "wall/arched", 27002: "wall/round", 27003: "wall/bay",
    27004: "wall/stained accent=rose",
    26001: "wall/door base=-8 edge=#dfe3ea", 26002: "wall/door base=-8",
    26003: "wall/door base=-8 edge=gold",
    22001: "furniture/armchair cloth=teal", 22002: "furniture/sofa cloth=rose",
    22003: "furniture/coffeetable", 22004: "furniture/bookshelf cloth=coral trim=sky",
    22005: "furniture/screen cloth=cream", 22006: "furniture/chaise cloth=plum",
    22020: "furniture/bigpouf cloth=lilac", 22021: "furniture/wardrobe trim=#d9b48a",
    22030: "furniture/lamp cloth=cream", 22035: "furniture/chandelier metal=gold",
    22036: "furniture/partition cloth=#d9c27a",
    22025: "furniture/palm", 22040: "furniture/fern", 22041: "furniture/flowers",
    22042: "furniture/orchid flower=#f4f0fa pot=sky", 22093: "furniture/bonsai pot=#9a8a7a",
    22094: "furniture/tree pot=cream",
    22050: "wall/poster", 22051: "wall/sketch edge=gold", 22052: "wall/neon accent=rose",
    22060: "furniture/mannequin cloth=cream", 22061: "furniture/mannequin cloth=gold metal=gold",
    22070: "furniture/fountain",
    21001: "furniture/cat cloth=#e8a060", 21002: "furniture/poodle cloth=#f4f0fa",
    34001: "furniture/freshener cloth=rose", 34002: "furniture/freshener cloth=#f6e7b8",
    81000: "furniture/gift cloth=sky", 81001: "furniture/gift cloth=rose",
    81002: "furniture/gift cloth=lilac", 81010: "furniture/chest",
    82001: "furniture/mystery cloth=plum", 82002: "furniture/mystery cloth=teal",
    82003: "furniture/mystery cloth=coral",
    84001: "furniture/poodle cloth=#b07a50", 84002: "furniture/stage cloth=rose",
    84003: "furniture/lamp cloth=gold", 84011: "furniture/discoball glass=#f4f0fa",
    84012: "furniture/chest wood=plum", 84013: "furniture/flowers pot=#dfe3ea",
    84021: "furniture/fountain metal=#f4f0fa", 84022: "furniture/arch wood=gold leaf=gold",
    84023: "furniture/stage cloth=sky",
    83001: "furniture/robot cloth=sky", 83002: "furniture/jukebox cloth=coral",
    83003: "furniture/lavalamp cloth=rose", 83004: "furniture/discoball",
    83005: "furniture/clock", 83006: "furniture/cat cloth=#8a8a9a",
    83007: "furniture/stage cloth=gold", 83008: "furniture/stage cloth=rose",
    35001: "furniture/trophy cloth=gold", 35002: "furniture/trophy cloth=sky",
    35003: "furniture/arch", 35004: "furniture/fountain metal=#f4f0fa",
    22080: "furniture/bench cloth=rose",
    98000: "furniture/flowers flower=rose", 98001: "furniture/clover",
    98002: "furniture/balloon cloth=coral",
}
MACHINE_ART = {"top": "clothes body=rose", "bottom": "clothes body=sky", "shoes": "shoes body=teal",
               "accessories": "accessories body=gold", "perfume": "perfume body=lilac"}


def item_art(rec, w, h):
    id_, cls = rec["id"], rec["className"]
    if cls == "Machine":
        art = "furniture/machine-" + MACHINE_ART[rec["merchClass"]]
        if rec["unlockLevel"] > 8:
            art += " head=gold" if rec["priceGems"] else " head=#dfe3ea"
    else:
        art = ART[id_]
    if art.startswith("wall/"):
        return f"art={art} origin=bottom"
    return f"art={art} foot={w}x{h}"


# Where the goods lie on each holder's picture, in pixels above its anchor at 1x: a rack's
# rail, the top of a table, a glass case, a shelf or a podium (content/art/furniture.svg).
# The game hangs a rack's goods 75 pixels and stands a table's 26 pixels above the
# profile's height, so each height is that much lower than the place on the picture.
GOODS_AT = {"rack": 60, "table": 22, "case": 34, "shelf": 44, "podium": 17}
GOODS_LIFT = {"Rack": 75, "Container": 26}


def holder_height(rec):
    kind = ART[rec["id"]].split()[0].removeprefix("furniture/")
    return GOODS_AT[kind] - GOODS_LIFT[rec["className"]]


def item_profile(rec):
    id_, cls = rec["id"], rec["className"]
    name = f"item{id_}"
    if cls == "Seller":
        profile, line = character_profile(name)
        profile["sizes"] = [{"x": 1, "y": 1}] * 4
        # An assistant is placed as an item, whose picture stands 32 below its tile's middle,
        # on the tile's front corner; lifted by that much she stands in the middle of her tile,
        # where the customers stand on theirs.
        profile["offsetY"] = 32
        return profile, [line]
    w, h = footprint(rec)
    sprites = {"standing": frame_list(name, [0, 1, 2, 3])}
    last = 3
    extra = {"Rack": ["standing_b"], "ChangingRoom": ["full"], "PerfumeStand": ["full", "halffull"],
             "Elevator": ["back", "front", "door_open", "door_closed"], "Stairs": ["upper"],
             "Doors": ["open"]}
    for list_name in extra.get(cls, []):
        sprites[list_name] = frame_list(name, range(last + 1, last + 5))
        last += 4
    profile = {"spritesheets": [name + ".plist"], "sprites": sprites,
               "sizes": [{"x": w, "y": h}, {"x": h, "y": w}] * 2}
    if cls in ("Container", "Rack"):
        profile["height"] = holder_height(rec)
    if cls == "PerfumeStand":  # its bottles are part of its own picture
        profile["height"] = 24
    if cls == "Pet":
        profile["animations"] = {"move": {"format": name + "_%@%d.png",
                                          "directions": ["1", "2", "3", "4"], "frameCount": 2,
                                          "delay": 0.2}}
        last = 41
    if cls == "MysteryItem":
        profile["animations"] = {"animation": {"format": name + "_%d.png", "frameCount": 4,
                                               "frameOrder": [4, 5, 6, 7, 6, 5], "delay": 0.15}}
        profile["animOffsetY"] = 10
        last = 7
    if cls == "AirFreshener":
        profile["animations"] = {"work": {"format": name + "_%d.png", "frameCount": 4,
                                          "frameOrder": [4, 5, 6, 7], "delay": 0.1}}
        profile["pOffsetY"] = -10
        last = 7
    if cls in WALL_CLASSES:
        profile.update(wall_offset(cls))
    size = f"{64 * max(w, h)}x{48 + 40 * max(w, h)}"
    lines = [f"sheet {name}.plist frames={name}_{{0..{last}}}.png frame={size} "
             f"{item_art(rec, w, h)}{FLOOR_DENSITY}"]
    if cls == "PerfumeStand":
        # The shop shows a counter stocked with its bottles: empty, it is a plain box.
        colours = ART[id_].split(" ", 1)[1:]
        lines.append(f"image thumb{id_}.png size=50x46 art=furniture/perfume-card "
                     + " ".join(colours))
    return profile, lines


# Merchandise is drawn from merch.svg as what it is, in its record's colour; the pieces the
# show model and the avatar wear are figure.svg's worn parts.
MERCH_COLOURS = {"blue": "#5a8ad8", "black": "#3a3440", "orange": "#f0a050", "yellow": "#f2d060",
                 "green": "#6cc08a", "red": "#e05a5a", "purple": "#9a6ad0", "white": "#f8f6f2",
                 "pink": "#f4a6c1", "brown": "#a07050", "gray": "#a8a4ac"}
PIECE_WORDS = [("flower blouse", "flower-blouse"), ("dress shirt", "top"), ("dress", "dress"),
               ("gown", "dress"), ("kimono", "dress"), ("blazer", "jacket"), ("jacket", "jacket"),
               ("tuxedo", "jacket"), ("coat", "jacket"), ("windbreaker", "jacket"),
               ("raincoat", "jacket"), ("hoodie", "top"), ("skirt", "skirt"), ("kilt", "skirt"),
               ("pants", "trousers"), ("shorts", "trousers"), ("leggings", "trousers"),
               ("jeans", "trousers"), ("socks", "socks"), ("boots", "boots"),
               ("pumps", "heels"), ("stilettos", "heels"), ("sandals", "heels"),
               ("hat", "hat"), ("cap", "cap"), ("headband", "cap"), ("clutch", "clutch"),
               ("bag", "bag"), ("necklace", "jewel"), ("earrings", "jewel"),
               ("cufflinks", "jewel"), ("watch", "watch"), ("tie", "tie"), ("scarf", "scarf"),
               ("umbrella", "umbrella")]
CLASS_PIECE = {"tops": "top", "bottoms": "trousers", "shoes": "shoes", "accessories": "bag",
               "perfume": "perfume"}
AVATAR_PIECE = {"eyes": "figure/worn-face", "mouth": "figure/worn-face", "body": "figure/worn-body",
                "hair": "figure/worn-hair"}


def piece_kind(rec):
    name = rec["name"].lower()
    for word, kind in PIECE_WORDS:
        if word in name:
            return kind
    part = rec.get("avatarPart")
    if part in ("eyeglasses", "earrings", "bracelets", "necklaces", "gloves", "belts", "other",
                "legtattoos", "armtattoos"):
        return "jewel"
    if part == "hats":
        return "hat"
    if part == "bags":
        return "bag"
    if part == "socks":
        return "socks"
    return CLASS_PIECE[rec["merchClass"]]


def merch_art(rec):
    return f"art=merch/piece-{piece_kind(rec)} cloth={MERCH_COLOURS[rec['color']]}"


WORN_PIECE = {"flower-blouse": "flower-blouse", "dress": "dress", "top": "top", "jacket": "top",
              "skirt": "skirt", "trousers": "trousers", "shoes": "shoes", "heels": "shoes",
              "boots": "shoes", "socks": "shoes"}


def worn_art(rec):
    colour = MERCH_COLOURS[rec["color"]]
    worn = AVATAR_PIECE.get(rec.get("avatarPart"), "")
    if not worn and piece_kind(rec) in WORN_PIECE:
        worn = "figure/worn-" + WORN_PIECE[piece_kind(rec)]
    if not worn:
        return merch_art(rec)
    return f"art={worn} origin=bottom cloth={colour}"


# The avatar's pieces share one canvas of AVATAR_CANVAS points, drawn centred on the
# avatar's origin: each piece's frame is the part of that canvas its slot covers, given as
# (x, y from the top left, width, height), with the colours of the pieces of that slot in
# catalogue order.
AVATAR_CANVAS = "100x180"
AVATAR_SLOTS = {
    "body": ((22, 26, 56, 150), ["#f1c7a5", "#c98f65", "#8a5a3c"]),
    "hair": ((26, 14, 48, 30), ["#6b4226", "#e0b64a", "#222222", "#b0413e", "#8a5fb0"]),
    "eyes": ((37, 50, 26, 6), ["#2a2a2a", "#3a78c8", "#3c9a5c"]),
    "mouth": ((43, 62, 14, 5), ["#c8415a", "#e07a8a", "#9a2a3a"]),
    "eyeglasses": ((34, 47, 32, 9), ["#303848", "#b05090"]),
    "hats": ((18, 2, 64, 18), ["#5a3a7a", "#d08a3a"]),
    "earrings": ((25, 58, 50, 6), ["#e8c040", "#c0c8d8"]),
    "necklaces": ((38, 74, 24, 6), ["#e8c040", "#e05a8a"]),
    "tops": ((30, 76, 40, 46), ["#e05a8a", "#4a90d0", "#f0f0f0", "#50a070"]),
    "bottoms": ((27, 122, 46, 30), ["#304a8a", "#303030", "#c07040", "#a05ab0"]),
    "shoes": ((27, 166, 46, 12), ["#8a2a3a", "#202020", "#f0f0f0"]),
    "socks": ((30, 160, 40, 6), ["#f0e040"]),
    "belts": ((28, 118, 44, 5), ["#5a3a20"]),
    "gloves": ((20, 116, 60, 8), ["#c03040"]),
    "bracelets": ((21, 108, 58, 4), ["#40c0c0"]),
    "bags": ((64, 100, 34, 36), ["#b06a30", "#3a3a3a"]),
    "legtattoos": ((36, 153, 8, 6), ["#205080"]),
    "armtattoos": ((23, 90, 6, 12), ["#205080"]),
    "other": ((80, 70, 16, 16), ["#90a0b0"]),
}


def avatar_art(rec, rank):
    """The sheet of an avatar piece on the shared canvas, and its thumbnail: both drawn from
    avatar.svg in the colour of the piece, so the thumbnail shows what the avatar puts on."""
    id_ = rec["id"]
    (x, y, w, h), colours = AVATAR_SLOTS[rec["avatarPart"]]
    colour = colours[rank % len(colours)]
    part = rec["avatarPart"]
    return [f"sheet item{id_}.plist frames=item{id_}.png frame={w}x{h} art=avatar/{part} "
            f"origin=source source={AVATAR_CANVAS} at={x}:{y} color={colour}",
            f"image thumb{id_}.png size=50x46 art=avatar/thumb-{part} color={colour}"]


def merch_profile(rec):
    # Pieces on racks and tables: four small pictures; pieces the show model or the
    # avatar wears also have their picture "item<id>.png" in the sheet "item<id>.plist".
    id_, name = rec["id"], f"item{id_}" if False else f"item{rec['id']}"
    usage = rec.get("merchUsage", [])
    lines = []
    if "avatar" in usage and "store" not in usage:
        return None, avatar_art(rec, int(rec["name"].rsplit(" ", 1)[-1]) - 1)
    if "fashionshow" in usage or "avatar" in usage:
        lines.append(f"sheet {name}.plist frames={name}.png frame=60x120 {worn_art(rec)}")
    if rec.get("merchClass") == "perfume":
        lines.append(f"image thumb{id_}.png size=50x46 {merch_art(rec)}")
        return None, lines  # perfume shows on its counter, not as pieces
    sheets = [name + "_stand.plist"] + ([name + ".plist"] if lines else [])
    lines.append(f"sheet {name}_stand.plist frames={name}_{{0..3}}.png frame=24x32 "
                 f"{merch_art(rec)}{FLOOR_DENSITY}")
    return {"spritesheets": sheets, "sprites": {"standing": frame_list(name, [0, 1, 2, 3])}}, lines


def profiles(item_list, merch_list, customer_list):
    out = {}
    lines = []
    for rec in item_list:
        profile, more = item_profile(rec)
        out[f"item{rec['id']} profile.plist"] = profile
        lines += more
        if rec["className"] == "AirFreshener":
            out[f"particle{rec['id']}.plist"] = puff_particles(rec["id"])
    for rec in merch_list:
        profile, more = merch_profile(rec)
        if profile:
            out[f"item{rec['id']} profile.plist"] = profile
        lines += more
    for rec in customer_list:
        profile, line = character_profile(f"item{rec['id']}")
        out[f"item{rec['id']} profile.plist"] = profile
        lines.append(line)
    out["elevator_shaft profile.plist"] = {
        "spritesheets": ["elevator_shaft.plist"],
        "sprites": {"back": frame_list("elevator_shaft", [0, 1, 2, 3]),
                    "front": frame_list("elevator_shaft", [4, 5, 6, 7])}}
    lines.append("sheet elevator_shaft.plist frames=elevator_shaft_{0..7}.png frame=64x160 "
                 "art=furniture/shaft" + FLOOR_DENSITY)
    return out, lines


def other_art(params, invitation_list):
    lines = ["image piste_gornja_svjetla.png size=128x128 art=furniture/catwalk-rig foot=2x1 metal=plum",
             "image gift_invitation_{1..%d}.png size=60x60 art=hud/invitation" % len(invitation_list)]
    pieces = sorted({i for g in params["rewardGroups"] for i in g["requirements"]})
    kinds = ["bag", "hat", "jewel", "shoes"]
    colours = ["#e05a5a", "#5a8ad8", "#f2d060", "#9a6ad0"]
    for k, piece in enumerate(pieces):  # collection pieces lie on the floor as plain pictures
        lines.append(f"image item{piece}.png size=40x40 art=merch/piece-{kinds[k % 4]} "
                     f"cloth={colours[k // 4 % 4]}")
    return lines


def floor_thumbs(tile_list, wall_list, expansion_list):
    """The shop's thumbnails of tiles, wallpapers and expansions: each tile and wallpaper
    shows its own cell of the floors atlases (content/art/floors.svg: 64 x 64 tiles in rows
    of eight, 64-wide wallpaper strips)."""
    lines = []
    for i, t in enumerate(tile_list):
        lines.append(f"image thumb{t['id']}.png size=50x46 art=floors/tile-thumb "
                     f"cx={64 * (i % 8)} cy={64 * (i // 8)}")
    for i, w in enumerate(wall_list):
        lines.append(f"image thumb{w['id']}.png size=50x46 art=floors/wall-thumb cx={64 * i} cy=40")
    for e in expansion_list:
        lines.append(f"image thumb{e['id']}.png size=50x46 art=floors/expand-thumb")
    return lines


def write_manifest(lines):
    path = os.path.join(CONTENT, "assets.manifest")
    with open(path) as f:
        text = f.read()
    if MANIFEST_BEGIN in text:
        head = text[:text.index(MANIFEST_BEGIN)]
        tail = text[text.index(MANIFEST_END) + len(MANIFEST_END):]
    else:
        head, tail = text.rstrip("\n") + "\n\n", "\n"
    with open(path, "w") as f:
        f.write(head + MANIFEST_BEGIN + "\n" + "\n".join(lines) + "\n" + MANIFEST_END + tail)


def main():
    merch = merchandise()
    item_list = items()
    write("list-of-parameters.plist", parameters())
    write("list-of-items.plist", {"items": item_list, "tiles": tiles(), "walls": walls()})
    write("list-of-merch.plist", {"categories": categories(), "merchandise": merch})
    write("list-of-customers.plist", {"customers": customers()})
    write("list-of-invitations.plist", {"invitations": invitations()})
    write("list-of-themes.plist", {"themes": themes()})
    write("list-of-comments.plist", {"comments": comments()})
    write("list-of-updates.plist", {"updates": updates(), "expand": expansions()})
    write("list-of-quests.plist", {"quests": quests()})
    write("settings.plist", settings())
    profile_files, art = profiles(item_list, merch, customers())
    for name, profile in profile_files.items():
        write(name, profile)
    write_manifest(art + other_art(parameters(), invitations()) +
                   floor_thumbs(tiles(), walls(), expansions()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
