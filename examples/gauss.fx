; A Gaussian bell; S is its width, H its height.
H*Exp(-(X^2+Y^2)/(2*S^2))
2.5, -2.5, 1   "X"
2.5, -2.5, 1   "Y"
1.2, 0, 0.5    "Z"
-50 60
H=1
S=0.8
