#pragma once
// How many threads draw the pictures made from the SVG sources.

namespace boutique::assetgen {

// Beyond four the drawing waits on the disk and the one thread that bakes the fonts, and every
// thread keeps a renderer and its faces of its own.
constexpr unsigned kMostDrawingThreads = 4;

// One thread per core this process may run on (what taskset or a container's cpuset leaves
// it, not every core the machine has), between one and kMostDrawingThreads.
unsigned drawingThreadCount();

}  // namespace boutique::assetgen
