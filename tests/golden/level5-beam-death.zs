# Level 5, room 1: Zeb climbs to the left part of row 130 and waits at x 70; robot 1, across the gap at x 112, aims and its beam of 35 pixels kills him; the room restarts with 2 men.
frame-ms 35
0 key C
0 key P
0 key 5
0 key Right
3675 key Space
4340 key Left
4375 key Space
5005 key Left
5040 key Space
5600 key Left
7000 key Space
7840 key Left
7945 key Up
14420 stop
