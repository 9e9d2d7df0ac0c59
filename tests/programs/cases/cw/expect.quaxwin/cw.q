class:cw a b

cw:start
  Class:Write
  Quax:Exit(8, "", "written")

alpha x
  Return x

zeta y
  Return y

