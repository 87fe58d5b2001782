# Draws one setting in both modes: gnuplot -e "dir='OUT_DIR'" scripts/demo/modes.gp
# (response.dat's columns 3 and 6: the smile, plain and in accurate mode;
# the points are the sliders: each band's level at its centre).
set terminal pngcairo size 1200,560 font "sans,12" noenhanced
set output dir."/modes.png"
set title "The smile in both modes (impulse through marblit~ in pd -batch, 48 kHz)"
set logscale x
set xrange [15:24000]
set yrange [-12:18]
set xtics ("20" 20, "50" 50, "100" 100, "200" 200, "500" 500, "1k" 1000, "2k" 2000, "5k" 5000, "10k" 10000, "20k" 20000)
set ytics 3
set grid ytics lc rgb "#e0e0e0"
set xlabel "frequency (Hz)"
set ylabel "level (dB)"
set key top center
$sliders << EOD
20 9
25.198421 8
31.748022 7
40.000004 6
50.396847 5
63.496048 4
80.000008 3
100.79369 2
126.9921 1
160.00002 0
201.58739 -1
253.98419 -2
320.00003 -3
403.17477 -4
507.96838 -5
640.00006 -6
806.34955 -6
1015.9368 -5
1280.0001 -4
1612.6991 -3
2031.8735 -2
2560.0002 -1
3225.3982 0
4063.7471 1
5120.0005 2
6450.7964 3
8127.4941 4
10240.001 5
12901.593 6
16254.988 7
20480.002 8
EOD
plot dir."/response.dat" using 1:3 with lines lw 2 lc rgb "#d0602a" title "plain: each slider sets its band's gain", \
     dir."/response.dat" using 1:6 with lines lw 2 lc rgb "#1f5fbf" title "accurate 1: the resonators fitted to the sliders", \
     $sliders using 1:2 with points pt 7 ps 1.2 lc rgb "#000000" title "the sliders (level at each band's centre)"
