# Room 1's hidden ladder: 20 jumping frames right of x 300, climb to the door at (310,148), the special room with 5 men; five items picked up there.
frame-ms 35
0 key C
0 key P
0 key 1
0 key Right
9100 key s
9135 key Space
9940 key Up
11060 key Right
11270 key Right
12145 key Space
12950 key Right
15610 key s
15942 stop
