| Re-Read deletes the program's data file so that its source is read again at the restart: the
| data file is the source's name with the extension after its last dot, so a dot in a directory
| name (v1.2) leaves v1.qax alone. The restart ends this run.
dbgcmd_reread:start
  Mem:Ptr->debugfile = "v1.2\proj.q"
  Debugger:ReRead
  File:Save("after.txt", "not ended")
