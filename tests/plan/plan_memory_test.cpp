// Plan memory: failed allocations leave nothing behind, repeated cycles
// return every block, and a walk's peak stays close to its result.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "support/sanitizers.h"
#include "plan/plan_spec.h"
#include "support/failing_alloc.h"

namespace {

using plantest::plan_builder;

// The "order" row is captured through child row 0 of row 0 and refers to element row 1, which
// captures the id attribute and four child rows. This mix of row kinds makes a walk, a rebuild and
// a serialization each allocate through several paths.
quorvel_plan* order_plan() {
    plan_builder b;
    b.element("orders");
    b.element("order");
    b.child(0, "order", 3, 0, 1);
    b.attr(1, "id");
    b.child(1, "qty", 1, 1);
    b.child(1, "tag", 2);
    b.child(1, "note", 4);
    b.child(1, "rest", 7, 0, -1);
    return b.build();
}

// Each order's quantity, nothing else: a walk keeping a small part.
quorvel_plan* qty_plan() {
    plan_builder b;
    b.element("orders");
    b.element("order");
    b.child(0, "order", 3, 0, 1);
    b.child(1, "qty", 1, 1);
    return b.build();
}

// The first order has a prefixed element inside note and an element z that no named row matches.
// The second order has a non-numeric qty and loose text.
const char kOrders[] =
    "<orders xmlns:p='urn:p'><order id='1'><qty>3</qty><tag>a</tag><tag>b</tag><note><p:x/></note><z/></order>"
    "<order id='2'><qty>x</qty>t</order></orders>";

TEST(PlanMemory, FailedAllocationsLeaveNothingBehind) {
    quorvel_plan* plan = order_plan();
    int st = 0;
    quorvel_document* doc = quorvel_parse_string(kOrders, std::strlen(kOrders), &st);
    ASSERT_NE(doc, nullptr);
    // A fixed event list for quorvel_plan_result_build, so the build path is exercised under the
    // same failure rounds as the walk.
    const quorvel_plan_event events[] = {{1, 0, -1, {}, nullptr, nullptr, 0},
                                         {2, 0, 0, {}, "a", "1", 1},
                                         {0, 0, 0, {}, nullptr, "v", 1},
                                         {3, 0, 0, {}, nullptr, nullptr, 0}};
    bool walked = false, built = false, rebuilt = false;
    // Each round restarts the hook's countdown at k. The loop ends after 200 rounds, or as soon as
    // walk, build and rebuild have each succeeded in some round.
    for (int k = 0; k < 200 && !(walked && built && rebuilt); k++) {
        hooks::live = 0;
        hooks::countdown = k;
        quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
        quorvel_plan_value* r = quorvel_plan_walk(doc, quorvel_document_root(doc), plan, &st);
        // Success and failure must agree with the status: a result comes with 0, and no result
        // comes with -1.
        EXPECT_TRUE(r ? st == 0 : st == -1) << k;
        if (r) walked = true;
        // A rebuild is attempted only from a walk that succeeded, so "rebuilt" can only become
        // true in a round where "walked" also does.
        quorvel_document* d = r ? quorvel_document_from_plan_result(plan, r, &st) : nullptr;
        if (d) rebuilt = true;
        quorvel_document_free(d);
        quorvel_plan_result_free(r);
        // The countdown is set back to k so the build meets the same failure point, however many
        // allocations the walk and rebuild used.
        hooks::countdown = k;
        r = quorvel_plan_result_build(plan, events, 4, &st);
        EXPECT_TRUE(r ? st == 0 : st == -1) << k;
        if (r) built = true;
        quorvel_plan_result_free(r);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        quorvel_explicit_cleanup();
        // Every block allocated through the hooks in this round must be back by now, whether the
        // operations succeeded or failed.
        EXPECT_EQ(hooks::live, 0) << "after failing allocation " << k;
    }
    EXPECT_TRUE(walked && built && rebuilt);
    // -1 is the setting under which the next test expects every allocation to succeed. The
    // document and plan were made before the hooks were installed and are freed after they are
    // removed.
    hooks::countdown = -1;
    quorvel_document_free(doc);
    quorvel_plan_free(plan);
}

// The same hooks count blocks, but the countdown never triggers, so materialize must succeed in
// every cycle. A leak of even one block per cycle leaves live at a nonzero value.
TEST(PlanMemory, TenThousandCyclesReturnEveryBlock) {
    hooks::live = 0;
    hooks::countdown = -1;
    quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
    for (int i = 0; i < 10000; i++) {
        quorvel_plan* plan = order_plan();
        int st = 0;
        quorvel_plan_value* r = quorvel_plan_materialize(kOrders, std::strlen(kOrders), plan, &st);
        ASSERT_NE(r, nullptr);
        quorvel_free_string(quorvel_plan_serialize(plan, r, &st));
        quorvel_document_free(quorvel_document_from_plan_result(plan, r, &st));
        quorvel_plan_result_free(r);
        quorvel_plan_free(plan);
    }
    quorvel_explicit_cleanup();
    quorvel_set_memory_management_functions(nullptr, nullptr);
    EXPECT_EQ(hooks::live, 0);
}

// Bytes through the hooks, with the peak above a baseline.
namespace bytes {
// current is the sum of the requested sizes now outstanding; peak is the largest value current has
// reached since it was last reset.
size_t current = 0, peak = 0;
// The requested size is stored in a 16-byte header in front of the block, which keeps malloc's
// alignment. For example, alloc(100) mallocs 116 bytes, writes 100 at the start, adds 100 to
// current and returns the address 16 bytes in.
void* alloc(size_t n) {
    auto* p = static_cast<size_t*>(std::malloc(n + 16));
    if (!p) return nullptr;
    *p = n;
    current += n;
    if (current > peak) peak = current;
    return reinterpret_cast<char*>(p) + 16;
}
// Steps back over the 16-byte header to find the size recorded by alloc and subtract it from
// current. A null block is ignored, just as free(nullptr) is.
void release(void* block) {
    if (!block) return;
    auto* p = reinterpret_cast<size_t*>(static_cast<char*>(block) - 16);
    current -= *p;
    std::free(p);
}
}  // namespace bytes

// Sanitizers multiply time and memory: a tenth of the document there.
const size_t kPeakDocumentBytes = sanitizers::any() ? size_t{10} << 20 : size_t{100} << 20;

TEST(PlanMemory, WalkPeakStaysWithinTwiceTheResult) {
    // About 100 MB of records; the plan keeps one short field of each.
    std::string xml = "<orders>";
    // The loop stops only once the threshold is passed, so the last record and the closing tag go
    // past it. The extra 4096 bytes keep them from reallocating the string.
    xml.reserve(kPeakDocumentBytes + 4096);
    for (size_t i = 0; xml.size() < kPeakDocumentBytes; i++) {
        std::string n = std::to_string(i);
        xml += "<order id='" + n + "'><qty>" + n + "</qty><customer vip='no'>Somebody with a long name " + n +
               "</customer><note>a note that nobody reads, long enough to weigh</note><tag>t</tag></order>";
    }
    xml += "</orders>";
    quorvel_plan* plan = qty_plan();
    quorvel_set_memory_management_functions(bytes::alloc, bytes::release);
    int st = 0;
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &st);
    ASSERT_NE(doc, nullptr);
    // The parsed document stays allocated for the whole walk, so only bytes above this baseline
    // belong to the walk.
    size_t baseline = bytes::current;
    bytes::peak = baseline;
    quorvel_plan_value* r = quorvel_plan_walk(doc, quorvel_document_root(doc), plan, &st);
    ASSERT_NE(r, nullptr);
    size_t arena = 0;
    // Each chunk is counted with its plan_chunk header as well as its capacity.
    for (plan_chunk* c = plan_value_chain(r); c; c = c->next) arena += sizeof(plan_chunk) + c->capacity;
    // After the walk, the only new bytes must be the result's chunks, so any scratch memory the
    // walk used has been freed.
    EXPECT_EQ(bytes::current - baseline, arena) << "the result holds exactly its arena";
    // The walk's transient memory on top of the result must stay below the size of the result
    // itself.
    EXPECT_LT(bytes::peak - baseline, 2 * arena) << "peak " << bytes::peak - baseline << ", arena " << arena;
    quorvel_plan_result_free(r);
    quorvel_document_free(doc);
    quorvel_explicit_cleanup();
    quorvel_set_memory_management_functions(nullptr, nullptr);
    quorvel_plan_free(plan);
}

// A walk's first result in a process starts from fresh address space: it
// must commit the pages it writes, not a whole zeroed huge page or more.
TEST(PlanMemory, SmallFirstWalkCommitsOnlyWhatItWrites) {
    // Called again after parsing, so the walk cannot reuse a mapping left by the parse either.
    quorvel_retain_release_all();  // no warm mapping to hide the cost
    std::string xml = "<orders>";
    for (int i = 0; i < 6000; i++) xml += "<order><qty>" + std::to_string(i) + "</qty></order>";
    xml += "</orders>";
    quorvel_plan* plan = qty_plan();
    int st = 0;
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &st);
    ASSERT_NE(doc, nullptr);
    quorvel_retain_release_all();
    quorvel_plan_value* r = quorvel_plan_walk(doc, quorvel_document_root(doc), plan, &st);
    ASSERT_NE(r, nullptr);
    const long page = sysconf(_SC_PAGESIZE);
    bool seen = false;
    for (plan_chunk* c = plan_value_chain(r); c; c = c->next) {
        if (c->capacity < (256u << 10)) continue;  // heap chunks; the mapped one is larger
        seen = true;
        // The arena header is taken to sit just before the chunk. The next assertion checks this
        // by requiring the header's data field to point back at the chunk.
        auto* a = reinterpret_cast<quorvel_arena*>(reinterpret_cast<char*>(c) - sizeof(quorvel_arena));
        ASSERT_EQ(a->data, reinterpret_cast<char*>(c));
        ASSERT_LT(c->used, size_t(1) << 20) << "the result is meant to be small";
        // Rounds up to whole pages. For example, 2 MiB mapped with 4096-byte pages gives 512
        // pages.
        size_t pages = (a->mapped + size_t(page) - 1) / size_t(page);
        std::vector<unsigned char> resident(pages);
        // mincore writes one byte per page, and its low bit marks the page as resident.
        ASSERT_EQ(mincore(a->base, a->mapped, resident.data()), 0);
        size_t committed = 0;
        for (unsigned char p : resident) committed += p & 1;
        // Counts the bytes written into the mapping: the arena header, the chunk header and the
        // used part. Four pages of slack are allowed, so with 100000 bytes written, at most 28
        // pages of 4096 bytes may be resident.
        size_t written = sizeof(quorvel_arena) + sizeof(plan_chunk) + c->used;
        EXPECT_LE(committed * size_t(page), written + 4 * size_t(page))
            << committed << " pages committed for " << written << " bytes written";
    }
    EXPECT_TRUE(seen) << "the result was meant to reach a mapped chunk";
    quorvel_plan_result_free(r);
    quorvel_document_free(doc);
    quorvel_plan_free(plan);
}

}  // namespace
