Compiled from QUAX

*/

#include "quax.h"


quaxptr far pascal blocks_start(quaxptr n);

int near _fastcall quaxmain(int argc, char **argv, string argstr)
  {
  quaxinit(argc,argv,argstr);
  qcall("blocks", "start",EOL);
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
  define_class("class:blocks");
  define_function("blocks", "start", blocks_start, 1);
  qinterpreterload( );
  }


#define QNOFLOAT   TRUE
#define QNOPRINT   TRUE
#define QNOMENU    TRUE
#define QNOBUTTON  TRUE
#define QNOEDIT    TRUE
#define QNOTEXT    TRUE
#include "qstubs.h"


/*blocks:start n */
quaxptr far pascal blocks_start(quaxptr n)
    {

/*  New i total */
    struct quax i,total;
/*  | Each kind of block, and a comment that holds * / in it */
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("blocks","start", "n", &n, NULL);
    qnew(&total, "total");
    qnew(&i, "i");

/*  If n = 1 */
    if (qmath(n, "==", itoq(1), EOL))
      {

/*    total = 1 */
      qnearcpy((quaxnear)&total,itoq(1));
      }

/*  Else */
    else
      {

/*    total = 2 */
      qnearcpy((quaxnear)&total,itoq(2));
      }

/*  While total < 10 */
    while (qmath((quaxptr)&total, "<", itoq(10), EOL))
      {
      if (qfarheapcheck(0)) break;

/*    total = total + 1 */
      qnearcpy((quaxnear)&total,qmath((quaxptr)&total, "+", itoq(1), EOL));
      }

/*  For (i = 1 Thru n) */
    for (qcpy((quaxptr)&i,itoq(1)); qfortest(qtoi((quaxptr)&i),qtoi(n),1); qcpy((quaxptr)&i,itoq(qtoi((quaxptr)&i)+(1))))
      {
      if (qfarheapcheck(0)) break;

/*    total = total + i */
      qnearcpy((quaxnear)&total,qmath((quaxptr)&total, "+", (quaxptr)&i, EOL));
      }

/*  Switch n */
    quaxcpy(&qswitchvalue,qmemptr(n));
      {

/*    Case 1 */
      if (qmath((quaxptr)&qswitchvalue,"==", itoq(1),EOL))
        {

/*      total = 0 */
        qnearcpy((quaxnear)&total,itoq(0));
        }

/*    Case 2 */
      else if ((qmath((quaxptr)&qswitchvalue,"==", itoq(2),EOL))

/*    Case 3 */
      || (qmath((quaxptr)&qswitchvalue,"==", itoq(3),EOL)))
        {

/*      total = 5 */
        qnearcpy((quaxnear)&total,itoq(5));
        }

/*    Else */
      else
        {

/*      total = 9 */
        qnearcpy((quaxnear)&total,itoq(9));
        }
      }

/*  If total = 7 */
    if (qmath((quaxptr)&total, "==", itoq(7), EOL))
      {}

/*  total = total + 1 */
    qnearcpy((quaxnear)&total,qmath((quaxptr)&total, "+", itoq(1), EOL));

/*  Switch total */
    quaxcpy(&qswitchvalue,qmemptr((quaxptr)&total));
      {

/*    Case 8 */
      if (qmath((quaxptr)&qswitchvalue,"==", itoq(8),EOL))
        {}

/*    Else */
      else
        {

/*      total = 1 */
        qnearcpy((quaxnear)&total,itoq(1));
        }
      }

/*  Win:Add */
    {
    unchar *qtxt[]={
    "title:\"Blocks\"",
    NULL};
    struct quax qtmptxt;
    qtextalloc(&qtmptxt, qtxt);
    qcall("win","add",(quaxptr)&qtmptxt,EOL);
    qtextfree(&qtmptxt);
    }

/*  Return total */
    return qbye((quaxptr)&total);
    }

