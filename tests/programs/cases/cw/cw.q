| a comment, not kept
zeta y
  Return y

cw:start
  Class:Write
  Quax:Exit(8, "", "written")


alpha x
  Return x
class:cw a b
