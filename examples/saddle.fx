; A saddle: up along X, down along Y.
; Lines starting with ; ' or : are comments.
X^2-Y^2
1.5, -1.5, 1   "X"
1.5, -1.5, 1   "Y"
2.5, -2.5, 1   "Z"
-60 60
K=1
