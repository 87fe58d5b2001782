// The refit's workspaces, one per Pd instance (workspace.h).
#include "accurate/workspace.h"
#include "host_features.h"
#include "aligned_block.h"

namespace {

struct Slot {
    const void *owner; // the Pd instance (null: the one Pd of a plain build)
    int users;
    marblit_fit_scratch *workspace;
    void *block; // the heap's block the workspace lies in
};

// The slots, and the flag that holds them for one acquire or release at a
// time (instances on other threads acquire and release too).
Slot slots[kWorkspaceSlots];
char slots_held;

} // namespace

marblit_fit_scratch *marblit_workspace_acquire() {
    const void *owner = marblit_host_instance();
    const marblit_hold hold(slots_held);
    Slot *free_slot = nullptr;
    for (Slot &s : slots) {
        if (s.users > 0 && s.owner == owner) {
            s.users = s.users + 1;
            return s.workspace;
        }
        if (s.users == 0 && !free_slot)
            free_slot = &s;
    }
    if (!free_slot)
        return nullptr;
    void *block;
    void *made = marblit_allocate_aligned(sizeof(marblit_fit_scratch), block);
    if (!made)
        return nullptr;
    free_slot->block = block;
    free_slot->owner = owner;
    free_slot->users = 1;
    free_slot->workspace = static_cast<marblit_fit_scratch *>(made);
    return free_slot->workspace;
}

void marblit_workspace_release(marblit_fit_scratch *workspace) {
    if (!workspace)
        return;
    const marblit_hold hold(slots_held);
    for (Slot &s : slots)
        if (s.users > 0 && s.workspace == workspace) {
            s.users = s.users - 1;
            if (s.users == 0) {
                marblit_release(s.block);
                s.block = nullptr;
                s.workspace = nullptr;
                s.owner = nullptr;
            }
            return;
        }
}
