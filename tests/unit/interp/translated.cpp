// Methods of a class "demo" written as the translator writes them: this file sees only quax.h.
#include "include/quax.h"

// demo:twice a: «Return a * 2»
quaxptr far pascal demo_twice(quaxptr a) {
    if (quax_return_tf) return qbye(null); /* If error, return null */
    qfnc("demo", "twice", "a", &a, NULL);
    return qbye(qmath(a, "*", "2", 0, EOL));
}

// demo:back s: «New t», «t = plus1(s)», «Return t + Test:Len("abc")»: calls the interpreter back.
quaxptr far pascal demo_back(quaxptr s) {
    struct quax t;
    if (quax_return_tf) return qbye(null);
    qfnc("demo", "back", "s", &s, NULL);
    qnew(&t, "t");
    qcpy(&t, qcall("", "plus1", s, EOL));
    return qbye(qmath(&t, "+", qcall("test", "len", "abc", 0, EOL), EOL));
}

// demo:count n: «New i k», «For (i = 1 Thru n)», «k = k + i», «Return k».
quaxptr far pascal demo_count(quaxptr n) {
    struct quax i, k;
    if (quax_return_tf) return qbye(null);
    qfnc("demo", "count", "n", &n, NULL);
    qnew(&i, "i");
    qnew(&k, "k");
    for (qcpy(&i, itoq(1)); qfortest(qtoi(&i), qtoi(n), 1); qcpy(&i, itoq(qtoi(&i) + (1))))
        qcpy(&k, qmath(&k, "+", &i, EOL));
    return qbye(&k);
}

// «Last(1, 2, ..., 40)» and «True»: a call of many values, and of a built-in of no class.
quaxptr demo_forty() { return qcall("", "last", itoq(1), itoq(2), itoq(3), itoq(4), itoq(5), itoq(6), itoq(7), itoq(8), itoq(9), itoq(10), itoq(11), itoq(12), itoq(13), itoq(14), itoq(15), itoq(16), itoq(17), itoq(18), itoq(19), itoq(20), itoq(21), itoq(22), itoq(23), itoq(24), itoq(25), itoq(26), itoq(27), itoq(28), itoq(29), itoq(30), itoq(31), itoq(32), itoq(33), itoq(34), itoq(35), itoq(36), itoq(37), itoq(38), itoq(39), itoq(40), EOL); }
quaxptr demo_true() { return qcall("", "true", EOL); }

// What the translated text «qtoi(v)» reads.
int32_t demo_read_int(quaxptr v) { return qtoi(v); }
