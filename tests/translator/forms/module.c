Compiled from QUAX

*/

#include "quax.h"


quaxptr far pascal module_count(quaxptr m);

void define_module(void)
  {
  if (qdefined("module:module"))
     return;
  define_class("class:module name count   parent:winpos");
  define_function("module", "count", module_count, 1);
  }


quaxptr far pascal module_count(quaxptr m)
    {
    return qmemptr(qmath(m, "+", itoq(1), EOL));
    }

