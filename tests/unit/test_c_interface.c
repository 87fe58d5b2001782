/* The utility header compiled as C, and the functions it declares called
 * through the loaded module (found with dlsym, typed from the header). */
#include "marblit_utility.h"

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>

static int failures = 0;

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);                \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: test_c_interface MODULE\n");
        return 2;
    }
    /* Lazy binding: the module's calls into Pd are never made here. */
    void *module = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    __typeof__(&DbToA) db_to_a = (__typeof__(&DbToA))dlsym(module, "DbToA");
    __typeof__(&Clip) clip = (__typeof__(&Clip))dlsym(module, "Clip");
    __typeof__(&ComplexDivide) divide = (__typeof__(&ComplexDivide))dlsym(module, "ComplexDivide");
    __typeof__(&QuickSort) quick_sort = (__typeof__(&QuickSort))dlsym(module, "QuickSort");
    __typeof__(&Polynomial) polynomial = (__typeof__(&Polynomial))dlsym(module, "Polynomial");
    CHECK(db_to_a && clip && divide && quick_sort && polynomial);
    CHECK(dlsym(module, "marblit_tilde_setup") != NULL);
    /* Everything else stays inside the module. */
    CHECK(dlsym(module, "marblit_new") == NULL);
    CHECK(dlsym(module, "marblit_class") == NULL);
    CHECK(dlsym(module, "_Z11marblit_newP8_symboliP5_atom") == NULL);
    if (failures)
        return 1;

    CHECK(db_to_a(-20.0f) == 0.1f);
    CHECK(clip(5.0f, 0.0f, 3.0f) == 3.0f);
    ComplexFloat a = {1.0f, 0.0f}, b = {0.0f, 1.0f};
    ComplexFloat q = divide(a, b); /* structs by value across the C boundary */
    CHECK(q.real == 0.0f && q.imaginary == -1.0f);
    float values[5] = {4, 2, 5, 1, 3};
    quick_sort(values, 0, 5);
    CHECK(values[0] == 1 && values[4] == 5);
    const float coefficients[3] = {1, 2, 3};
    CHECK(polynomial(coefficients, 2, 1.0f) == 18.0f);

    printf("%s\n", failures ? "C interface: FAILED" : "C interface: all checks passed");
    return failures ? 1 : 0;
}
