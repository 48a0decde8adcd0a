; Ripples on a pond: the parameters depend on X and Y and are evaluated
; from the top, each may use the ones above it.
A*W/(1+R)
5, -5, 2     "X"
5, -5, 2     "Y"
1, -1, 0.5   "Z"
-60 50
A=1
R=Sqrt(X^2+Y^2)
W=Cos(2*R)
