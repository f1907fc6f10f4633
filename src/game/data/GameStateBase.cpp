#include "game/data/GameStateBase.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/KeyedArchiver.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/kit/AppStatus.h"

namespace boutique {

namespace {

std::shared_ptr<GameState> singleton;
bool didFinishLoad = false;
std::filesystem::path pathInUse;
long long writeLimit = -1;

}  // namespace

std::shared_ptr<GameState> GameStateBase::get() {
    if (!singleton) loadState();
    return singleton;
}

bool GameStateBase::getDidFinishLoadState() {
    return didFinishLoad;
}

void GameStateBase::purge() {
    singleton.reset();
    didFinishLoad = false;
}

void GameStateBase::switchSingleton(std::shared_ptr<GameState> state) {
    singleton = std::move(state);
    didFinishLoad = true;
}

std::filesystem::path GameStateBase::makeSavePathFirst() {
    return pathInUse = Paths::documentPath(kFirstSaveFile);
}

std::filesystem::path GameStateBase::makeSavePathSecond() {
    return pathInUse = Paths::documentPath(kSecondSaveFile);
}

bool GameStateBase::saveExists() {
    std::error_code ec;
    return std::filesystem::exists(Paths::documentPath(kFirstSaveFile), ec) ||
           std::filesystem::exists(Paths::documentPath(kSecondSaveFile), ec);
}

KeyedUnarchiver::AllowedClasses GameStateBase::allowedClasses() {
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<GameState>("GameState");
    classes.add<StoreObject>("StoreObject");
    classes.add<OrderedItem>("OrderedItem");
    classes.add<StorageItem>("StorageItem");
    classes.add("AvatarPartsObject", [] { return AvatarPartsObject::empty(); });
    StoreFloorFactory::get().addArchiveClasses(classes);
    return classes;
}

Data GameStateBase::archive(const GameState& state) {
    return KeyedArchiver::archivedDataWithRootObject(state);
}

std::shared_ptr<GameState> GameStateBase::decodeSave(const Data& archive, std::string* error) {
    auto root = KeyedUnarchiver::unarchiveObjectWithData(archive, allowedClasses(), error);
    auto state = std::dynamic_pointer_cast<GameState>(root);
    if (root && !state) {
        if (error) *error = "the archive's root is not a game state";
        log("Refused save: the archive's root is not a game state");
    }
    return state;
}

std::shared_ptr<GameState> GameStateBase::decodeNeighbourSave(const Data& archive) {
    auto state = decodeSave(archive);
    if (!state) return nullptr;
    state->didLoad(false);
    if (!state->gameIsLoaded) return nullptr;
    return state;
}

std::shared_ptr<GameState> GameStateBase::loadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::string error;
    auto root = KeyedUnarchiver::unarchiveObjectWithFile(path, allowedClasses(), &error);
    auto state = std::dynamic_pointer_cast<GameState>(root);
    if (!state) {
        log("Could not load " + path.filename().string() + ": " +
            (root ? "the archive's root is not a game state" : error));
    }
    return state;
}

std::shared_ptr<GameState> GameStateBase::alloc() {
    if (singleton) fatalAssertion("There can only be one GameState");
    return std::make_shared<GameState>();
}

void GameStateBase::loadState() {
    if (AppStatus::current().backupResolving) return;
    singleton.reset();

    auto& defaults = UserDefaults::standard();
    const auto tries = defaults.integerForKey(kGameLoadTryNumKey);
    defaults.setIntegerForKey(tries + 1, kGameLoadTryNumKey);
    defaults.synchronize();

    const bool secondFirst = defaults.boolForKey(kShouldTrySecondSaveKey);
    const auto first = secondFirst ? makeSavePathSecond() : makeSavePathFirst();
    const auto fallback = Paths::documentPath(secondFirst ? kFirstSaveFile : kSecondSaveFile);

    // A file that cannot be read or decoded, whatever the reason, yields nothing, and the
    // other file is tried: a damaged save never stops the game from starting.
    auto state = loadFile(first);
    if (!state) {
        state = loadFile(fallback);
        if (state) pathInUse = fallback;
    }
    if (state) {
        state->didLoad(true);
    } else {
        log("Couldn't load game state, so initialized with defaults");
        state = alloc();
    }
    singleton = std::move(state);
    didFinishLoad = true;
    defaults.setIntegerForKey(0, kGameLoadTryNumKey);
    defaults.synchronize();
}

void GameStateBase::setWriteLimitForTesting(long long bytes) {
    writeLimit = bytes;
}

bool GameStateBase::writeFile(const std::filesystem::path& path, const Data& bytes) {
    if (writeLimit >= 0) {
        // What a write cut off by a crash leaves: part of the temporary file, never renamed.
        auto temp = path;
        temp += ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const auto n =
                std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(writeLimit));
            [[maybe_unused]] auto written = ::write(fd, bytes.data(), n);
            ::close(fd);
        }
        return false;
    }
    return PropertyList::writeBytesAtomically(path, bytes);
}

bool GameStateBase::saveState(const GameState& state) {
    auto& defaults = UserDefaults::standard();
    const bool writeFirst = defaults.boolForKey(kShouldTrySecondSaveKey);
    const auto path = writeFirst ? makeSavePathFirst() : makeSavePathSecond();
    Paths::ensureDirectory(path.parent_path());
    const Data bytes = archive(state);
    // The flag names the file to load first, so it moves only once that file is whole on disk.
    if (bytes.empty() || !writeFile(path, bytes)) {
        log("Saving " + path.filename().string() + " failed; the previous save stays in use");
        return false;
    }
    defaults.setBoolForKey(!writeFirst, kShouldTrySecondSaveKey);
    defaults.synchronize();
    return true;
}

bool GameStateBase::saveRestoreState(const Data& archive) {
    // The restored save comes from the server: one that does not decode must not take the
    // place of a good save.
    std::string error;
    if (!decodeSave(archive, &error)) {
        log("Refused restored save: " + error);
        return false;
    }
    const auto path = Paths::documentPath(kFirstSaveFile);
    Paths::ensureDirectory(path.parent_path());
    if (!writeFile(path, archive)) {
        log("Writing the restored save failed");
        return false;
    }
    // The restored save must be the one read next, not the older second file.
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(false, kShouldTrySecondSaveKey);
    defaults.synchronize();
    return true;
}

}  // namespace boutique
