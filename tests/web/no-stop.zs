# Room 1 under keyboard control: a walk right and back left, with no stop line; a headless replay ends where its input does.
frame-ms 35
0 key C
0 key P
0 key 1
0 key Right
3000 key Left
