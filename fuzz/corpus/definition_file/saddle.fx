; A saddle: up along X, down along Y.
; Lines starting with ; ' or : are comments.
X^2-Y^2
2, -2, 1   "X"
2, -2, 1   "Y"
4, -4, 2   "Z"
-60 60
K=1
