class:animal name
class:dog parent:animal
class:puppy parent:dog

animal:speak x
  Return "animal " + x

dog:fetch
  Return "fetched"

parents:start
  Quax:Exit(6, "", Puppy:Speak("rex") + ", " + Puppy:Fetch())
