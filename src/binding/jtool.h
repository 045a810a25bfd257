/* jtool.h: the entries as the command line tools call them (internal, C++
   only).  Each binding file that defines entries gives one mapping
   function: it checks a TrRequest with the checks of its Java methods and
   fills a ToolCall (the algorithm calls, the parameter block, the target),
   or returns the message of the IllegalArgumentException.  toolrun.cpp
   picks the mapping by the entry's name and runs the frame on it. */
#ifndef TARVO_JTOOL_H
#define TARVO_JTOOL_H

#include <cstddef>
#include <new>

#include "binding/frame.h"
#include "binding/toolrun.h"

namespace tarvo::binding {

/* One call of an entry: its algorithm, its parameter block (constructed in
   place; its destructor runs when the call ends) and its target. */
struct ToolCall {
  const Algorithm *algo = nullptr;
  int target = 0;
  alignas(std::max_align_t) unsigned char store[512];
  void (*drop)(void *) = nullptr;
  ToolCall() = default;
  ToolCall(const ToolCall &) = delete;
  ToolCall &operator=(const ToolCall &) = delete;
  ~ToolCall() { if (drop) drop(store); }
  template <class T> T *block() {
    static_assert(sizeof(T) <= sizeof store && alignof(T) <= alignof(std::max_align_t));
    if (drop) drop(store);
    T *p = ::new (static_cast<void *>(store)) T();
    drop = [](void *q) { static_cast<T *>(q)->~T(); };
    return p;
  }
  const void *args() const { return store; }
};

/* The mappings, by binding file; each handles the entries named beside
   it (entry is one of them) and returns null or the message. */
const char *tool_fpgrowth (const TrRequest &r, ToolCall *c);  /* fpgrowth arules tarvo xtarvo */
const char *tool_eclat    (const TrRequest &r, ToolCall *c);  /* eclat */
const char *tool_apriori  (const TrRequest &r, ToolCall *c);  /* apriori apriacc */
const char *tool_jimacc   (const TrRequest &r, ToolCall *c);  /* jim accretion */
const char *tool_samrelim (const TrRequest &r, ToolCall *c);  /* sam relim (fault-tolerant) */
const char *tool_carpista (const TrRequest &r, ToolCall *c);  /* carpenter ista */

/* The transactions of a file in a new bag (item values as keys), built on
   up to threads threads; null when memory runs out or (*aborted set) an
   abort came. */
TransactionBag *tool_bag(const TaFile *data, bool *aborted, int threads = 1);

/* The entry's call for a request on the data: 0, or -1 with err filled in
   (TR_EARG with the message of the IllegalArgumentException, TR_ENOMEM).
   The thread count 0 is 1 for data of fewer than TR_SMALL items. */
int tool_prepare(const TrRequest &req, const TaFile *data, ToolCall *call, TrError *err);

/* The files the Java tool holds open by handle (jtfile.cpp): the file of a
   handle, kept open until tool_release, or null for a handle that is not
   (or no longer) open. */
const TaFile *tool_acquire(long long handle);
void tool_release(long long handle);

/* The thread count of the fpgrowth entries (0: one per processor). */
int thread_count(int threads);

}  // namespace tarvo::binding

#endif
