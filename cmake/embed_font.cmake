# Placeholder: replaced by the machine work.
file(WRITE ${OUT} "")
