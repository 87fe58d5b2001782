// Registration of the marblit~ class, and the creation and release of its
// instances (marblit_tilde.cpp).
#ifndef MARBLIT_MARBLIT_TILDE_H
#define MARBLIT_MARBLIT_TILDE_H

#include "marblit.h"

extern "C" {
// The module entry: the only symbol the host looks up.
MARBLIT_API void marblit_tilde_setup(void);
}

extern t_class *marblit_class;

void *marblit_new(t_symbol *s, int argc, t_atom *argv);
void marblit_free(t_marblit *x);

#endif // MARBLIT_MARBLIT_TILDE_H
