#pragma once
// How much work the game spends on bytes it did not make itself: downloaded packages, the
// copies they leave in "mdrData", save files, a neighbour's save. Every decoder of outside
// bytes checks its input against these figures before the expensive step and refuses past
// them with one log line; the bundled file, or the other save, is used instead.
//
// Each budget sits far above what the game itself writes or ships (the figures beside it),
// and far below what would stall a start: refusing is cheap, decoding is not.

#include <cstddef>
#include <cstdint>

namespace boutique::InputBudget {

// Any file read whole: a property list, a save, a picture. The largest authored list
// (list-of-merch.plist) is 97 KB; the largest save a full game can write is under 2 MB.
inline constexpr std::size_t kMaxInputBytes = 64u * 1024 * 1024;

// Property lists, XML or binary. The largest authored list holds 3,781 nodes nested 5 deep;
// a save of four stores furnished to the largest floors holds about 100,000 objects. A node
// costs about 100 bytes once read, so the node budget keeps a list under 60 MB of memory and
// about half a second of parsing.
inline constexpr std::uint64_t kMaxListNodes = 512u * 1024;
inline constexpr std::size_t kMaxListDepth = 512;
// A binary list may share one object from many places; the reader copies it into each, so
// the unfolded text and data are bounded too.
inline constexpr std::uint64_t kMaxListUnfoldedBytes = 32u * 1024 * 1024;

// Pictures, checked from the header before a single pixel is decoded. The largest picture
// the game ships is 1304 x 1044 (item37001-hd.png, 1.4 million pixels); the renderer and the
// repeated textures stop at 4096 a side. 16.8 million pixels is 64 MB of RGBA.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{4096} * 4096;
// All the pictures of one package together: twice the whole shipped art (1,329 pictures,
// 66.6 million pixels), so even a package that redraws everything fits.
inline constexpr std::uint64_t kMaxPackagePixels = std::uint64_t{1} << 27;

// Downloaded packages. The game's whole bundled content is about 2,170 files (1,954
// generated, 214 authored) in flat folders; a package only ever brings a part of it.
inline constexpr std::size_t kMaxPackageEntries = 4096;
// Folders inside a package: packages are flat, some archivers add one level ("__MACOSX/x").
inline constexpr std::size_t kMaxPackageDepth = 4;
// Records a catalogue list may hold once a package is merged into it (the largest authored
// list has 120 items; the merge is linear in the records of both lists).
inline constexpr std::size_t kMaxMergeRecords = 20000;

// Saves (the player's own, a restored one, a neighbour's): objects in the archive's table.
// The fixture save of a level-12 player holds 188; four stores of four floors each, every
// floor at the largest expansion (24 x 28) furnished tile by tile, come to about 100,000.
inline constexpr std::size_t kMaxSaveObjects = 250000;
// References a save's decode may follow: an object named from many places costs its work each
// time it is met (a list naming one object millions of times is small on disk and huge in
// memory). An honest save names most objects once and none more than a few times, so four
// references per object of the budget leave it far behind.
inline constexpr std::size_t kMaxSaveReferences = 4 * kMaxSaveObjects;
// Characters of one text of a save, where nothing smaller bounds it (the names have their
// own bound): the longest text the game writes is a transaction id of a few dozen. A longer
// one is read only this far.
inline constexpr std::uint64_t kMaxSaveTextCharacters = 4096;

}  // namespace boutique::InputBudget
