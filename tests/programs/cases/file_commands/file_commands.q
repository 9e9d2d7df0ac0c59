| The File built-ins that work on whole files and directories, on the files of this folder. A
| line is evaluated from right to left, so every call that changes a file has a line of its own.
file_commands:start
  New r
  r = "len " + Shown(File:Len("a.txt"))
  r = r + Shown(File:Len("none.txt"))
  r = r + " access " + Shown(File:Access("a.txt", 0)) + Shown(File:Access("a.txt", 6))
  r = r + Shown(File:Access("none.txt", 0)) + Shown(File:Access("", 0))
  | A.TXT becomes A.BAK; a file that does not exist is no failure and makes no backup.
  r = r + " backup " + Shown(File:Backup("a.txt"))
  r = r + Shown(File:Access("a.txt", 0)) + Shown(File:Len("a.bak"))
  r = r + Shown(File:Backup("none.txt"))
  r = r + Shown(File:Access("none.bak", 0))
  | A rename takes the place of a file of the new name; renaming a missing file does nothing.
  r = r + " rename " + Shown(File:Rename("a.bak", "b.txt"))
  r = r + Shown(File:Len("b.txt")) + Shown(File:Access("a.bak", 0))
  r = r + Shown(File:Rename("none.txt", "c.txt"))
  r = r + Shown(File:Access("c.txt", 0))
  | Del is null when the file is gone (or never was), true when it could not be deleted.
  r = r + " del " + Shown(File:Del("b.txt"))
  r = r + Shown(File:Access("b.txt", 0))
  r = r + Shown(File:Del("none.txt"))
  r = r + Shown(File:Del("sub"))
  r = r + Shown(File:Access("sub", 0))
  | A name that goes on after a blank names no file: OLD is not deleted. A directory line does.
  r = r + " blank " + Shown(File:Del("old data.txt"))
  r = r + Shown(File:Access("old", 0)) + Shown(File:Len("old            8 12-26-26 15:03:02"))
  | Into a directory and back; the file name of a path is left out; no other drive exists.
  r = r + " chdir " + Shown(File:ChDir("sub"))
  r = r + Shown(File:Len("keep.txt"))
  r = r + Shown(File:ChDir(".."))
  r = r + Shown(File:ChDir("sub\keep.txt"))
  r = r + Shown(File:Len("keep.txt"))
  r = r + Shown(File:ChDir("-C-.."))
  r = r + Shown(File:ChDir("nodir"))
  r = r + Shown(File:ChDir("D:\WORK\PROJ.Q"))
  r = r + Shown(File:Len("old"))
  File:Backup("notes.txt")
  Quax:Exit(0, "", r)

shown v
  If v
    Return v
  Return "~"
