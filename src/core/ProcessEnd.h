#pragma once

#include <functional>

// How the application ends once its event loop is over and its own objects are gone: every write
// that must be kept (the journals' queued lines) is finished, then the process ends at once. It does
// not go on into the toolkit's teardown, which waits without a bound for each host-name lookup
// still with the resolver and for its shared pool's work, nor into the process pools' wait: a
// device name the resolver never answers, a peer that never answers, a share that stopped answering
// or a copy under way would each hold the quit, and none of them has anything left to keep.
namespace ProcessEnd {

// A write that must be complete before the process ends. The writes run in the reverse order of
// their registration, as exit hooks do: a journal made later may still write to one made before it.
void keep(std::function<void()> write);

// Finishes every kept write not yet finished, each once: a program that still has something to do
// once its journals are whole (take away its private folder) calls this before now().
void finishWrites();

// Finishes every kept write and ends the process with `code`.
[[noreturn]] void now(int code);

} // namespace ProcessEnd
