#!/usr/bin/env python3
"""Reads an .eml file with Python's standard email package and prints what a mail
program would take from it, one value a line, each as hex of its UTF-8 (or raw) bytes:
the To address, the subject, the plain-text body with its line ends as LF, the
X-Unsent header, then for each attachment its file name and its bytes."""
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    message = BytesParser(policy=policy.default).parse(f)

def put(text):
    data = text if isinstance(text, bytes) else text.encode("utf-8")
    print(data.hex())

put(str(message["To"]))
put(str(message["Subject"]))
body = message.get_body(preferencelist=("plain",)).get_content()
put(body.replace("\r\n", "\n"))
put(str(message["X-Unsent"]))
for part in message.iter_attachments():
    put(part.get_filename())
    put(part.get_payload(decode=True))
