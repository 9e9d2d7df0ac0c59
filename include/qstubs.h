/* qstubs.h: the feature switches of a translated program.
 *
 * The translator writes "#define QNOFLOAT TRUE" and its kin, before including this file, for each
 * part of the library the program never uses. Every switch not written is set to FALSE here, so
 * generated code and the library can test all six with #if. The whole library is linked in any
 * case; the switches leave nothing out of it.
 */
#pragma once
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef QNOFLOAT
#define QNOFLOAT FALSE
#endif
#ifndef QNOPRINT
#define QNOPRINT FALSE
#endif
#ifndef QNOMENU
#define QNOMENU FALSE
#endif
#ifndef QNOBUTTON
#define QNOBUTTON FALSE
#endif
#ifndef QNOEDIT
#define QNOEDIT FALSE
#endif
#ifndef QNOTEXT
#define QNOTEXT FALSE
#endif
