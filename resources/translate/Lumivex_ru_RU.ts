<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Window</name>
    <message>
        <source>Main</source>
        <translation>Главная</translation>
    </message>
</context>
</TS>
