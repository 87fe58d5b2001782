// Curve files, read into "curve" and written from the levels ("read FILE",
// "write FILE"): the two text formats users have curves in.
//  - GraphicEQ, as the public headphone-correction database and the common
//    Windows system equalizer write it: "GraphicEQ: F G; F G; ...", the
//    frequency in Hz and the gain in dB of each point, its points possibly
//    over several lines;
//  - two columns, as room-measurement tools export: a frequency and a gain
//    a line (separated by spaces, tabs or a comma; a third column, such as
//    a phase, is ignored), lines that start with *, # or ; are comments and
//    blank lines are skipped.
// Each number is read as a single-precision Pd reads one (rounded to a
// float, in pd64 too), so a file gives the same levels in every Pd.
// A file that is neither, has no point, or cannot be read gets one line
// naming it and what was wrong, and nothing changes. "write" writes a
// GraphicEQ line of the 31 centres and levels, each to nine significant
// digits, which "read" takes back to the same levels.
#ifndef MARBLIT_CURVE_FILE_H
#define MARBLIT_CURVE_FILE_H

#include "marblit.h"

#include <cstddef>

// The longest curve file read (a GraphicEQ of 127 points is about 2 kB).
constexpr std::size_t kCurveFileLongest = 1 << 20;

// What went wrong reading a curve's text; kFileFine: nothing.
enum marblit_file_fault { kFileFine, kFileNotCurve, kFileNoPoints, kFileMemory };

// The points of a curve's text (NUL-terminated) as frequency, gain, ...
// atoms, written into `atoms` (room for `capacity` atoms); their count in
// `count`. `line`: the line of the first fault. A file with more points
// than fit is kFileMemory.
marblit_file_fault marblit_curve_text(const char *text, t_atom *atoms, int capacity, int &count,
                                      int &line);

// The GraphicEQ line of the levels at the centres into buffer (size bytes,
// at least kGraphicEqLength); its length.
constexpr std::size_t kGraphicEqLength = 16 + 31 * 40;
int marblit_graphiceq(const float *centres, const float *levels, char *buffer, std::size_t size);

// The messages: "read FILE" (relative to the patch's folder, or on Pd's
// search path) and "write FILE" (relative to the patch's folder).
void marblit_read_message(t_marblit *x, int argc, t_atom *argv);
void marblit_write_message(t_marblit *x, int argc, t_atom *argv);

#endif // MARBLIT_CURVE_FILE_H
