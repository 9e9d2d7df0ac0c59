| Message boxes answered by the key script: the true value for Ok and Yes, null for Cancel, No
| and Esc. A type word is searched for "ok", "cancel", "yes" and "no" in that order; "!" shows
| the window type "error". A 40-character title and a one-line text make a box 44 columns wide
| and 5 lines high. The lines under the call are the text when none is given; {..} is expanded.
| A type that names none is error 801, caught here.
boxes:start
  New r
  Event:Add("catch", "error")
  r = "ok:" + Shown(Msg:Add("Note", "ok!", "Saved."))
  r = r + " esc:" + Shown(Msg:Add("A title of exactly forty characters, yes", "Ok", "Ten chars."))
  r = r + " cancel:" + Shown(Msg:Add("Ask", "cancel", "Go on?"))
  r = r + " first:" + Shown(Msg:Add("Ask", "ok or cancel", "Only Ok"))
  r = r + " no:" + Shown(Msg:Add("", "No?", "Delete This Method?"))
  r = r + " yes:" + Shown(Msg:Add("", "Yes", "Save Editing Changes?"))
  r = r + " block:" + Shown(Msg:Add("Block", ""))
    {2 * 21} is the answer
    and a second line
  r = r + " bad:" + Shown(Msg:Add("x", "maybe", "never shown"))
  Quax:Exit(0, "", r + Mem:Ptr->errs)

Shown v
  If (v)
    Return ("1")
  Return ("~")

catch:else n
  Mem:Ptr->errs = Mem:Ptr->errs + " error " + Mem:Ptr->errnum
  Return (1)
