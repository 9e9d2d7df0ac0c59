old part
