// The refit's workspace: one per Pd instance, so that instances never wait
// on each other's refit.
//
// A refit needs a large scratch (the solve's factor among it, about 620 kB): too
// large for every object, and too busy to share between instances that run
// on threads of their own (a plug-in host's, each with its own Pd). Within
// one Pd instance everything runs on one thread at a time (Pd's own lock),
// so its objects share one workspace and never wait for it; each instance
// of a Pd built for several (marblit_host_instance) has its own. The
// workspaces are made and counted when accurate mode is first switched on
// (a message, never a block routine) and released with the objects.
#ifndef MARBLIT_ACCURATE_WORKSPACE_H
#define MARBLIT_ACCURATE_WORKSPACE_H

#include "accurate/basis.h"

// The workspace of the Pd instance running on this thread, made if it has
// none and counted as used; null when the memory cannot be had (or more
// than kWorkspaceSlots instances hold one).
marblit_fit_scratch *marblit_workspace_acquire();
// One object less uses it; the last releases it.
void marblit_workspace_release(marblit_fit_scratch *workspace);

constexpr int kWorkspaceSlots = 64;

#endif // MARBLIT_ACCURATE_WORKSPACE_H
