Compiled from QUAX

*/

#include "quax.h"


quaxptr far pascal exprs_calls(quaxptr a, quaxptr b);
quaxptr far pascal exprs_declared(void);
quaxptr far pascal exprs_other(quaxptr p, quaxptr q);
quaxptr far pascal exprs_start(void);

int near _fastcall quaxmain(int argc, char **argv, string argstr)
  {
  quaxinit(argc,argv,argstr);
  qcall("exprs", "start",EOL);
  return quaxbye();
  }


#if defined( _Windows )
  int PASCAL WinMain(HANDLE hInstance, HANDLE hPrevInstance,
       LPSTR lpszCmdLine, int nCmdShow)
    {
    qwin_hInstance = hInstance;
    return quaxmain(0,NULL,lpszCmdLine);
    }
#else
  int far cdecl main(int argc, char **argv)
    {
    return quaxmain(argc,argv,null);
    }
#endif


void _fastcall far qmethodload(void)
  {
  define_hotkey();
  define_editkey();
  define_class("class:exprs");
  define_function("exprs", "calls", exprs_calls, 2);
  define_function("exprs", "declared", exprs_declared, 0);
  define_function("exprs", "other", exprs_other, 2);
  define_function("exprs", "start", exprs_start, 0);
  qinterpreterload( );
  }


#define QNOPRINT   TRUE
#define QNOMENU    TRUE
#define QNOBUTTON  TRUE
#define QNOEDIT    TRUE
#define QNOTEXT    TRUE
#include "qstubs.h"


quaxptr far pascal exprs_calls(quaxptr a, quaxptr b)
    {
    struct quax x,n;
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("exprs","calls", "b", &b, "a", &a, NULL);
    qnew(&n, "n");
    qnew(&x, "x");
    qnearcpy((quaxnear)&x,qmath(a, "+", b, "*", itoq(2), EOL));
    qnearcpy((quaxnear)&n,qmath(stoq("s"), "+", a, "+", "t",0, EOL));
    qnearcpy((quaxnear)&x,qgetqptr(a,"b"));
    qputqptr(a, "b",qmath((quaxptr)&x, "+", (quaxptr)&n, EOL));
    qmath(a, "->", stoq("b"), "[", itoq(1), "]", null, EOL);
    qnearcpy((quaxnear)&x,qcall("exprs","other",qmath(a, "+", b, EOL),(quaxptr)&n,EOL));
    qcall("","beep",EOL);
    return qbye(qmath((qmath(a, "+", b, EOL)), "*", (quaxptr)&x, EOL));
    }

quaxptr far pascal exprs_declared(void)
    {
    struct quax r;
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("exprs","declared", NULL);
    qnew(&r, "r");
    return qbye((quaxptr)&r);
    }

quaxptr far pascal exprs_other(quaxptr p, quaxptr q)
    {
    return qmemptr(qmath(p, "<=", q, "&&", p, "!=", itoq(3), EOL));
    }

quaxptr far pascal exprs_start(void)
    {
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("exprs","start", NULL);
    qcall("exprs","calls",itoq(1),stoq("two"),EOL);
    return qbye(null);
    }

