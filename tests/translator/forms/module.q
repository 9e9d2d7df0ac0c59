class:module name count | the declaration
  parent:winpos

module:count m
  Return m + 1
