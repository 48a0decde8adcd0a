; saddle with two parameters
A*Sin(x)*Cos(y)^2+B
2.8, 0.0, 1.0  "Ｘ"
4.0, -2.0, 1.0 "Ｙ"
2.2, -1.1, 1.0 "Ｚ"
-60 60
A=2.0
B=A*X/10
