# Draws the response curve: gnuplot -e "dir='OUT_DIR'" scripts/demo/response.gp
set terminal pngcairo size 1200,640 font "sans,12" noenhanced
set output dir."/response.png"
set title "marblit~ magnitude response (impulse through the object in pd -batch, 48 kHz)"
set logscale x
set xrange [10:24000]
set yrange [-36:15]
set xtics ("10" 10, "20" 20, "50" 50, "100" 100, "200" 200, "500" 500, "1k" 1000, "2k" 2000, "5k" 5000, "10k" 10000, "20k" 20000)
set ytics 6
set grid ytics lc rgb "#e0e0e0"
set xlabel "frequency (Hz); grey lines: the 31 band centres"
set ylabel "level (dB)"
set key bottom center
plot dir."/centres.dat" using 1:(-36):(0):(51) with vectors nohead lc rgb "#d0d0d0" notitle, \
     dir."/response.dat" using 1:2 with lines lw 2 lc rgb "#1f5fbf" title "flat (every band 0 dB)", \
     dir."/response.dat" using 1:3 with lines lw 2 lc rgb "#d0602a" title "smile (+9 dB at 20 Hz, -6 dB at 640-800 Hz, +8 dB at 20 kHz)", \
     dir."/response.dat" using 1:4 with lines lw 2 lc rgb "#2a9a4a" title "telephone band (0 dB from 500 Hz to 3.2 kHz, -24 dB outside)"
