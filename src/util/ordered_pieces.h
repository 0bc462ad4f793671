#ifndef UTIL_ORDERED_PIECES_H_
#define UTIL_ORDERED_PIECES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class WorkerPool;

// Makes piece `index` of a text, appending it to `*text`. Runs on a worker,
// alongside other pieces and the taking of earlier ones.
using RenderPiece = std::function<void(size_t index, std::string* text)>;

// Takes the next piece in order, on the calling thread; false to stop.
using TakePiece = std::function<bool(std::string_view text)>;

// The same for a taker that may keep the text, swapping it out of `*text`.
using TakeOwnedPiece = std::function<bool(std::string* text)>;

// Renders pieces 0 to `count` - 1 on `pool` and hands them to `take` in
// their order as soon as each is there, with at most `window` pieces started
// and not yet taken, so that a text far larger than what one piece holds
// never is in memory whole. Without a pool every piece is rendered on the
// calling thread. When `take` returns false no further piece is started,
// those started are waited for, and the result is false. Never from a task
// of `pool`.
bool RenderPiecesInOrder(WorkerPool* pool, size_t count, size_t window,
                         const RenderPiece& render, const TakePiece& take);

// The same, handing over each piece's text to keep, so that a taker that
// holds on to the pieces need not copy them.
bool RenderPiecesInOrder(WorkerPool* pool, size_t count, size_t window,
                         const RenderPiece& render, const TakeOwnedPiece& take);

#endif  // UTIL_ORDERED_PIECES_H_
